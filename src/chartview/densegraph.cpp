/*
 * Keeps low/high summaries over fixed blocks of a graph's samples, so that finding the value range
 * and drawing a dense line need not read every sample. Summaries holds one span per block of
 * kSmall samples, with that block's first key, and one span per block of kLarge samples built from
 * the small spans. Both grow at the end through summarise and are cut back by dataChangedFrom.
 * spanOf mixes walked partial blocks with summaries, firstFrom finds where a pixel column ends
 * through the block keys, and getOptimizedLineData draws at most four points per crowded column
 * from them; any NaN sends the work back to the QCPGraph methods.
 */
#include "chartview/densegraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zunel::chartview {

// Builds only the blocks not yet summarised, starting from the current sizes, so calling it after
// each append costs only the new samples; a trailing partial block waits until it is complete.
// Assumes kLarge is a multiple of kSmall.
void DenseGraph::Summaries::extend(const QCPGraphData* points, qsizetype count) {
    const qsizetype smallCount = count / kSmall;
    small.reserve(smallCount);
    blockKeys.reserve(smallCount);
    for (qsizetype b = small.size(); b < smallCount; ++b) {
        const QCPGraphData* first = points + b * kSmall;
        Span span{first->value, first->value};
        for (const QCPGraphData* it = first; it != first + kSmall; ++it) {
            // A NaN only records its index; summarise then refuses the summaries, so spans are not
            // read while firstNaN is set.
            if (std::isnan(it->value)) {
                if (firstNaN < 0) firstNaN = it - points;
                continue;
            }
            span.low = std::min(span.low, it->value);
            span.high = std::max(span.high, it->value);
        }
        small.append(span);
        blockKeys.append(first->key);
    }
    const qsizetype largeCount = count / kLarge;
    large.reserve(largeCount);
    // Large spans are folded from the kLarge / kSmall small spans they cover, not from samples.
    for (qsizetype b = large.size(); b < largeCount; ++b) {
        const auto first = small.cbegin() + b * (kLarge / kSmall);
        Span span = *first;
        for (auto it = first; it != first + kLarge / kSmall; ++it) {
            span.low = std::min(span.low, it->low);
            span.high = std::max(span.high, it->high);
        }
        large.append(span);
    }
}

// Keeps only blocks that end at or before index, so any block holding index or a later sample is
// rebuilt by the next extend; a NaN recorded in a dropped block is forgotten.
void DenseGraph::Summaries::truncate(qsizetype index) {
    index = std::max<qsizetype>(0, index);
    small.resize(std::min(small.size(), index / kSmall));
    blockKeys.resize(small.size());
    large.resize(std::min(large.size(), index / kLarge));
    if (firstNaN >= small.size() * kSmall) firstNaN = -1;
}

void DenseGraph::dataChangedFrom(qsizetype index) {
    summaries_.truncate(index);
}

// The summaries are taken as they are; they must describe this graph's current data, since
// summarise only extends them.
void DenseGraph::adoptSummaries(Summaries summaries) {
    summaries_ = std::move(summaries);
}

// Brings the summaries up to date; true means no sample, in the blocks or after them, is NaN,
// which spanOf's walks need because min and max would drop a NaN silently.
bool DenseGraph::summarise() const {
    const QCPGraphDataContainer& data = *mDataContainer;
    if (data.isEmpty()) return true;
    summaries_.extend(&*data.constBegin(), data.size());
    if (summaries_.firstNaN >= 0) return false;
    // The samples after the last complete block are walked when used; they may hold a NaN too.
    for (auto it = data.constBegin() + summaries_.small.size() * kSmall; it != data.constEnd(); ++it)
        if (std::isnan(it->value)) return false;
    return true;
}

QCPRange DenseGraph::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                                   const QCPRange& inKeyRange) const {
    // Summaries only answer for the whole data over both signs; a key range or a sign domain goes
    // to the library.
    if (inSignDomain != QCP::sdBoth || inKeyRange != QCPRange() || mDataContainer->isEmpty() || !summarise())
        return QCPGraph::getValueRange(foundRange, inSignDomain, inKeyRange);
    const Span span = spanOf(0, mDataContainer->size());
    foundRange = true;
    return QCPRange(span.low, span.high);
}

// Lowest and highest value of the samples [from, to), NaN-free: the partial blocks at the ends
// are walked, the rest read from the summaries.
DenseGraph::Span DenseGraph::spanOf(qsizetype from, qsizetype to) const {
    const auto values = mDataContainer->constBegin();
    Span span{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    auto walk = [&](qsizetype a, qsizetype b) {
        for (auto it = values + a; it != values + b; ++it) {
            span.low = std::min(span.low, it->value);
            span.high = std::max(span.high, it->value);
        }
    };
    auto take = [&](const Span& s) {
        span.low = std::min(span.low, s.low);
        span.high = std::max(span.high, s.high);
    };
    // For from 1 and to 2·kLarge + 1: samples 1 to kSmall − 1 are walked, small blocks carry k up
    // to kLarge, large block 1 covers kLarge to 2·kLarge, and the last sample is walked. An empty
    // range returns low +inf and high −inf.
    qsizetype k = from;
    const qsizetype head = std::min(to, (k + kSmall - 1) / kSmall * kSmall);
    walk(k, head);
    k = head;
    while (k % kLarge != 0 && k + kSmall <= to) {
        take(summaries_.small[k / kSmall]);
        k += kSmall;
    }
    while (k + kLarge <= to) {
        take(summaries_.large[k / kLarge]);
        k += kLarge;
    }
    while (k + kSmall <= to) {
        take(summaries_.small[k / kSmall]);
        k += kSmall;
    }
    walk(k, to);
    return span;
}

// Returns the first index in [from, until) whose key is not below limit, or until; partition_point
// finds the first block starting at or after limit, so the answer lies in the block before it, or
// in the last block and tail when there is none.
qsizetype DenseGraph::firstFrom(qsizetype from, qsizetype until, double limit) const {
    // The compact block keys say which block the column ends in; only that block's samples
    // (and the few after the last whole block) are read.
    const QVector<double>& blockKeys = summaries_.blockKeys;
    const auto keys = blockKeys.cbegin();
    const qsizetype block =
        std::partition_point(keys + std::min(from / kSmall, blockKeys.size()), blockKeys.cend(),
                             [limit](double key) { return key < limit; }) -
        keys;
    const qsizetype to = block == blockKeys.size() ? mDataContainer->size() : block * kSmall;
    const auto values = mDataContainer->constBegin();
    // With block 0 the block start would be negative; from bounds it.
    qsizetype at = std::max(from, block == blockKeys.size() ? (block - 1) * kSmall : to - kSmall);
    while (at < std::min(to, until) && (values + at)->key < limit)
        ++at;
    return std::min(at, until);
}

void DenseGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                      const QCPGraphDataContainer::const_iterator& begin,
                                      const QCPGraphDataContainer::const_iterator& end) const {
    QCPAxis* keyAxis = mKeyAxis.data();
    if (!lineData || !keyAxis || !mValueAxis || begin == end || !mAdaptiveSampling || !useSummaries_ ||
        keyAxis->scaleType() == QCPAxis::stLogarithmic) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    // Clusters only where there are at least two samples per pixel on average, as the library
    // decides; below that every sample is drawn as it is.
    const double keyPixelSpan =
        std::fabs(keyAxis->coordToPixel(begin->key) - keyAxis->coordToPixel((end - 1)->key));
    int fewest = std::numeric_limits<int>::max();
    if (2 * keyPixelSpan + 2 < static_cast<double>(fewest)) fewest = static_cast<int>(2 * keyPixelSpan + 2);
    if (end - begin < fewest) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    if (!summarise()) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }

    const auto values = mDataContainer->constBegin();
    const int orientation = keyAxis->pixelOrientation();
    const int round = orientation == -1 ? 1 : 0;
    auto columnStart = [&](double key) {
        return keyAxis->pixelToCoord(static_cast<int>(keyAxis->coordToPixel(key) + round));
    };
    double start = columnStart(begin->key);
    // One column's width in key units, measured from start one pixel in the axis's pixel
    // orientation.
    const double pixel =
        std::fabs(start - keyAxis->pixelToCoord(keyAxis->coordToPixel(start) + 1.0 * orientation));
    double lastEnd = start;
    auto first = begin;
    while (first != end) {
        // The column holds the first sample and every following one with a key before its end
        // (keys are sorted).
        const auto next = values + firstFrom(first - values + 1, end - values, start + pixel);
        const qsizetype count = next - first;
        // A crowded column gives its low at a quarter and its high at three quarters of its width.
        // It adds an entry point at 0.2 when the previous sample lies more than a pixel back, and
        // an exit point at 0.8 with its last value when the next sample is over two pixels ahead,
        // so lines across gaps join real values.
        if (count >= 2) {
            const Span span = spanOf(first - values, next - values);
            if (lastEnd < start - pixel) lineData->append(QCPGraphData(start + pixel * 0.2, first->value));
            lineData->append(QCPGraphData(start + pixel * 0.25, span.low));
            lineData->append(QCPGraphData(start + pixel * 0.75, span.high));
            if (next != end && next->key > start + pixel * 2)
                lineData->append(QCPGraphData(start + pixel * 0.8, (next - 1)->value));
        } else {
            lineData->append(*first);
        }
        if (next == end) break;
        lastEnd = (next - 1)->key;
        first = next;
        start = columnStart(first->key);
    }
}

// Returns the points drawn for the visible samples with summaries on or off; the flag is set back
// to true before returning, so ordinary drawing keeps using them.
QVector<QCPGraphData> DenseGraph::visibleLineData(bool summaries) const {
    QVector<QCPGraphData> lines;
    QCPGraphDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end, QCPDataRange(0, dataCount()));
    useSummaries_ = summaries;
    getOptimizedLineData(&lines, begin, end);
    useSummaries_ = true;
    return lines;
}

} // namespace zunel::chartview
