#pragma once

#include "chartview/qcp.h"

#include <QVector>

namespace zunel::chartview {

// A line or area graph for series of hundreds of thousands of samples. The chart library draws a
// dense series as one cluster per pixel column (first value, lowest, highest, last), finding the
// lowest and highest by walking every sample in view on every replot. This graph finds the same
// columns and the same values from block summaries (lowest and highest of every 16 and every 256
// samples, with the first key of every 16), so a replot reads a few dozen values per column
// instead of every sample. The points
// handed to the painter are exactly those the library would make, so the picture is the same.
class DenseGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

    // The data changed from this index on (0: all of it, after a set). Summaries before it stay.
    void dataChangedFrom(qsizetype index);

    // The points the painter gets for the current axis ranges: from the summaries, or (false) from
    // the library's own walk over every sample, for comparing the two.
    QVector<QCPGraphData> visibleLineData(bool summaries = true) const;

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;

private:
    struct Span {
        double low;
        double high;
    };
    static constexpr qsizetype kSmall = 16;
    static constexpr qsizetype kLarge = 256; // a whole number of small blocks

    // Summarises the complete blocks not yet summarised; false when a value is NaN (a gap), which
    // the library's walk treats in its own order-dependent way, so such a series keeps the walk.
    bool summarise() const;
    Span spanOf(qsizetype from, qsizetype to) const;
    // The first sample in [from, until) whose key is not before `limit`, or `until`.
    qsizetype firstFrom(qsizetype from, qsizetype until, double limit) const;

    mutable QVector<Span> small_;
    mutable QVector<Span> large_;
    mutable QVector<double> blockKeys_; // the key of every small block's first sample
    mutable qsizetype firstNaN_ = -1;   // among the summarised samples
    mutable bool useSummaries_ = true;
};

} // namespace zunel::chartview
