#include "chartview/densegraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zunel::chartview {

void DenseGraph::dataChangedFrom(qsizetype index) {
    index = std::max<qsizetype>(0, index);
    small_.resize(std::min(small_.size(), index / kSmall));
    blockKeys_.resize(small_.size());
    large_.resize(std::min(large_.size(), index / kLarge));
    if (firstNaN_ >= small_.size() * kSmall) firstNaN_ = -1;
}

bool DenseGraph::summarise() const {
    const QCPGraphDataContainer& data = *mDataContainer;
    const auto values = data.constBegin();
    const qsizetype smallCount = data.size() / kSmall;
    small_.reserve(smallCount);
    blockKeys_.reserve(smallCount);
    for (qsizetype b = small_.size(); b < smallCount; ++b) {
        const auto first = values + b * kSmall;
        Span span{first->value, first->value};
        for (auto it = first; it != first + kSmall; ++it) {
            if (std::isnan(it->value)) {
                if (firstNaN_ < 0) firstNaN_ = it - values;
                continue;
            }
            span.low = std::min(span.low, it->value);
            span.high = std::max(span.high, it->value);
        }
        small_.append(span);
        blockKeys_.append(first->key);
    }
    const qsizetype largeCount = data.size() / kLarge;
    large_.reserve(largeCount);
    for (qsizetype b = large_.size(); b < largeCount; ++b) {
        const auto first = small_.cbegin() + b * (kLarge / kSmall);
        Span span = *first;
        for (auto it = first; it != first + kLarge / kSmall; ++it) {
            span.low = std::min(span.low, it->low);
            span.high = std::max(span.high, it->high);
        }
        large_.append(span);
    }
    if (firstNaN_ >= 0) return false;
    // The samples after the last complete block are walked when used; they may hold a NaN too.
    for (auto it = values + smallCount * kSmall; it != data.constEnd(); ++it)
        if (std::isnan(it->value)) return false;
    return true;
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
    qsizetype k = from;
    const qsizetype head = std::min(to, (k + kSmall - 1) / kSmall * kSmall);
    walk(k, head);
    k = head;
    while (k % kLarge != 0 && k + kSmall <= to) {
        take(small_[k / kSmall]);
        k += kSmall;
    }
    while (k + kLarge <= to) {
        take(large_[k / kLarge]);
        k += kLarge;
    }
    while (k + kSmall <= to) {
        take(small_[k / kSmall]);
        k += kSmall;
    }
    walk(k, to);
    return span;
}

qsizetype DenseGraph::firstFrom(qsizetype from, qsizetype until, double limit) const {
    // The compact block keys say which block the column ends in; only that block's samples
    // (and the few after the last whole block) are read.
    const auto keys = blockKeys_.cbegin();
    const qsizetype block =
        std::partition_point(keys + std::min(from / kSmall, blockKeys_.size()), blockKeys_.cend(),
                             [limit](double key) { return key < limit; }) -
        keys;
    const qsizetype to = block == blockKeys_.size() ? mDataContainer->size() : block * kSmall;
    const auto values = mDataContainer->constBegin();
    qsizetype at = std::max(from, block == blockKeys_.size() ? (block - 1) * kSmall : to - kSmall);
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
    const double pixel =
        std::fabs(start - keyAxis->pixelToCoord(keyAxis->coordToPixel(start) + 1.0 * orientation));
    double lastEnd = start;
    auto first = begin;
    while (first != end) {
        // The column holds the first sample and every following one with a key before its end
        // (keys are sorted).
        const auto next = values + firstFrom(first - values + 1, end - values, start + pixel);
        const qsizetype count = next - first;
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
