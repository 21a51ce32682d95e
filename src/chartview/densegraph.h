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

    struct Span {
        double low;
        double high;
    };
    // The lowest and highest value of every block of samples, and each small block's first key.
    struct Summaries {
        QVector<Span> small;
        QVector<Span> large;
        QVector<double> blockKeys;
        qsizetype firstNaN = -1; // among the summarised samples

        // Covers the complete blocks of the points that are not covered yet.
        void extend(const QCPGraphData* points, qsizetype count);
        // Forgets every block from the one holding sample index on.
        void truncate(qsizetype index);
    };
    static constexpr qsizetype kSmall = 16;
    static constexpr qsizetype kLarge = 256; // a whole number of small blocks

    // The data changed from this index on (0: all of it, after a set). Summaries before it stay.
    void dataChangedFrom(qsizetype index);
    // Summaries made elsewhere (on a load's thread) of the data just set, whole.
    void adoptSummaries(Summaries summaries);

    // The whole data's value range from the summaries (fitting the axes after a load would
    // otherwise walk every sample once more).
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

    // The points the painter gets for the current axis ranges: from the summaries, or (false) from
    // the library's own walk over every sample, for comparing the two.
    QVector<QCPGraphData> visibleLineData(bool summaries = true) const;

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;

private:
    // Summarises the complete blocks not yet summarised; false when a value is NaN (a gap), which
    // the library's walk treats in its own order-dependent way, so such a series keeps the walk.
    bool summarise() const;
    Span spanOf(qsizetype from, qsizetype to) const;
    // The first sample in [from, until) whose key is not before `limit`, or `until`.
    qsizetype firstFrom(qsizetype from, qsizetype until, double limit) const;

    mutable Summaries summaries_;
    mutable bool useSummaries_ = true;
};

} // namespace zunel::chartview
