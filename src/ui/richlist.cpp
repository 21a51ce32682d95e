/*
 * Keeps rich entries in a QListWidget and paints them. RichListBox stores each RichEntry field in
 * its own item data role; RichEntryDelegate reads those roles back when painting and sizing,
 * laying caption, info and notes out in a QTextDocument and drawing a bar when the progress role
 * is 0 or more. In compact mode the delegate draws one line per entry, and setCompact relays out
 * the view so row heights follow the new sizeHint. An event filter turns keyboard moves of the
 * selection into the same itemClicked signal as mouse clicks.
 */
#include "ui/richlist.h"

#include "shell/timetext.h"
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <cmath>

namespace zunel::ui {

namespace {

constexpr int kPicture = 32;
constexpr int kMargin = 4;
constexpr int kBarHeight = 8;

// Caption and info share the first row; the notes run below over the full width.
void layoutDocument(QTextDocument& doc, const QModelIndex& index, const QFont& font, int width) {
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    // Only the info is escaped; caption and notes are inserted as markup, the notes after passing
    // through screenText.
    const QString info = index.data(RichListBox::InfoRole).toString().toHtmlEscaped();
    doc.setHtml(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>") +
                index.data(RichListBox::CaptionRole).toString() +
                QStringLiteral("</td><td align=\"right\">") + info + QStringLiteral("</td></tr></table>") +
                screenText(index.data(RichListBox::NotesRole).toString()));
    // The width is set after the HTML so the table and notes wrap to it; paint and sizeHint both
    // go through here at nearly the same width.
    doc.setTextWidth(width);
}

// The caption on one line: its line breaks become spaces.
QString compactCaption(const QModelIndex& index) {
    QString caption = index.data(RichListBox::CaptionRole).toString();
    // Matches <br>, <br/> and <br /> in any letter case.
    caption.replace(
        QRegularExpression(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption),
        QStringLiteral(" "));
    return caption;
}

// Width in pixels of the bar beside a compact caption.
constexpr int kCompactBar = 60;

int viewWidth(const QStyleOptionViewItem& option) {
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        return view->viewport()->width();
    // Without a view the item's own rectangle gives the width, or 200 when that rectangle is
    // empty.
    return option.rect.width() > 0 ? option.rect.width() : 200;
}

} // namespace

void RichEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With the text cleared the style draws only background, selection and focus; the document
    // draws the text.
    opt.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    if (compact_) {
        paintCompact(painter, option, index);
        return;
    }
    const QRect r = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    int left = r.left();
    // The picture is drawn only when the entry asks for it and one was set; the text then starts
    // kPicture + kMargin = 36 px further right.
    if (index.data(RichListBox::PictureRole).toBool() && !picture_.isNull()) {
        painter->drawPixmap(QRect(left, r.top(), kPicture, kPicture), picture_);
        left += kPicture + kMargin;
    }
    QTextDocument doc;
    // At least 20 px, so a narrow row never lays the document out at zero or negative width.
    layoutDocument(doc, index, option.font, std::max(20, r.right() - left));
    painter->save();
    painter->translate(left, r.top());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = option.palette;
    doc.documentLayout()->draw(painter, ctx);
    painter->restore();
    // Progress -1, the RichEntry default, means no bar; 0 draws an empty bar.
    if (index.data(RichListBox::ProgressRole).toInt() >= 0)
        paintBar(painter, QRect(left, r.bottom() - kBarHeight, r.right() - left, kBarHeight), index, option);
}

void RichEntryDelegate::paintBar(QPainter* painter, const QRect& bar, const QModelIndex& index,
                                 const QStyleOptionViewItem& option) const {
    const int progress = index.data(RichListBox::ProgressRole).toInt();
    painter->save();
    painter->setPen(QColor(0x90, 0x90, 0x90));
    painter->setBrush(QColor(0xF0, 0xF0, 0xF0));
    painter->drawRect(bar.adjusted(0, 0, -1, -1));
    const QVariant maxData = index.data(RichListBox::ProgressMaxRole);
    // Without a maximum role the bar rates 0..100; a maximum of 0 or less becomes 1, so the
    // division below has a nonzero divisor.
    const int maximum = maxData.isValid() ? std::max(1, maxData.toInt()) : 100;
    // A bar 200 px wide at 30 of 60 fills 100 px; progress is clamped, so 75 of 60 fills the whole
    // bar and -5 fills none.
    const int filled = bar.width() * std::clamp(progress, 0, maximum) / maximum;
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x2E, 0xA0, 0x43));
    // The fill sits 1 px inside the frame on each side, hence filled - 2 and height - 2.
    painter->drawRect(QRect(bar.left() + 1, bar.top() + 1, std::max(0, filled - 2), bar.height() - 2));
    // Only entries with a maximum set print a number: the raw progress value with a percent sign,
    // just above the bar's right end.
    if (maxData.isValid()) {
        QFont small = option.font;
        small.setPointSize(std::max(6, small.pointSize() - 2));
        painter->setFont(small);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(bar.adjusted(0, -14, 0, 0), Qt::AlignRight | Qt::AlignTop,
                          QString::number(progress) + u'%');
    }
    painter->restore();
}

void RichEntryDelegate::paintCompact(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QRect r = option.rect.adjusted(kMargin, 1, -kMargin, -1);
    const int progress = index.data(RichListBox::ProgressRole).toInt();
    // The caption loses 60 px on the right only when the entry has a bar.
    const int barWidth = progress >= 0 ? kCompactBar : 0;
    QTextDocument doc;
    doc.setDefaultFont(option.font);
    doc.setDocumentMargin(0);
    doc.setHtml(compactCaption(index));
    // A text width of -1 turns wrapping off, keeping the caption on one line; the clip below cuts
    // what would run into the bar.
    doc.setTextWidth(-1);
    painter->save();
    painter->setClipRect(QRect(r.left(), r.top(), std::max(0, r.width() - barWidth - kMargin), r.height()));
    // The caption is centred vertically; std::max keeps one taller than the row pinned to the top.
    painter->translate(r.left(), r.top() + std::max(0.0, (r.height() - doc.size().height()) / 2));
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = option.palette;
    doc.documentLayout()->draw(painter, ctx);
    painter->restore();
    if (progress >= 0) {
        const QRect bar(r.right() - barWidth, r.center().y() - kBarHeight / 2, barWidth, kBarHeight);
        paintBar(painter, bar, index, option);
    }
}

QSize RichEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = viewWidth(option);
    // A compact row is the larger of font height and bar height plus 4: a 16 px font gives 20 px
    // rows.
    if (compact_) return QSize(width, std::max(QFontMetrics(option.font).height(), kBarHeight) + 4);
    const bool picture = index.data(RichListBox::PictureRole).toBool() && !picture_.isNull();
    QTextDocument doc;
    layoutDocument(doc, index, option.font,
                   std::max(20, width - 2 * kMargin - (picture ? kPicture + kMargin : 0)));
    // The text height rounded up, at least the picture's 32 px, plus 4 px above and below; a bar
    // adds kBarHeight + kMargin = 12 px.
    int height =
        std::max(static_cast<int>(std::ceil(doc.size().height())), picture ? kPicture : 0) + 2 * kMargin;
    if (index.data(RichListBox::ProgressRole).toInt() >= 0) height += kBarHeight + kMargin;
    return QSize(width, height);
}

RichListBox::RichListBox(QWidget* parent) : HeaderedList(parent) {
    QListWidget* items = list();
    items->setSelectionMode(QAbstractItemView::SingleSelection);
    items->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Adjust relays out items on resize, so the widths sizeHint reads from the viewport follow the
    // list's width.
    items->setResizeMode(QListView::Adjust);
    items->setWordWrap(true);
    delegate_ = new RichEntryDelegate(items);
    items->setItemDelegate(delegate_);
    connect(items, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT itemClicked(list()->row(item)); });
    connect(items, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT itemDoubleClicked(list()->row(item)); });
    items->installEventFilter(this);
}

bool RichListBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list() || event->type() != QEvent::KeyPress)
        return HeaderedList::eventFilter(watched, event);
    // A selection moved by the arrow keys (or Home, End, Page keys) counts as a click on the new
    // entry: whatever the chart shows must be the entry the list marks.
    const int before = list()->currentRow();
    // The list handles the key now, so currentRow can be compared before and after the move; its
    // result is returned as the filter's.
    const bool handled = static_cast<QObject*>(list())->event(event);
    const int after = list()->currentRow();
    // after >= 0 skips the case where no row is current after the key.
    if (after != before && after >= 0) Q_EMIT itemClicked(after);
    return handled;
}

void RichListBox::clear() {
    list()->clear();
}

int RichListBox::addEntry(const RichEntry& entry) {
    auto* item = new QListWidgetItem(list());
    // The new item is the last row, so its index equals the count before it was added.
    const int index = list()->row(item);
    setEntry(index, entry);
    return index;
}

RichEntry RichListBox::entry(int index) const {
    const QListWidgetItem* item = list()->item(index);
    // An index outside the list gives a default entry: no bar, picture requested.
    if (!item) return {};
    return RichEntry{item->data(CaptionRole).toString(), item->data(NotesRole).toString(),
                     item->data(InfoRole).toString(),    item->data(PictureRole).toBool(),
                     item->data(NameRole).toString(),    item->data(ProgressRole).toInt()};
}

void RichListBox::setEntry(int index, const RichEntry& e) {
    QListWidgetItem* item = list()->item(index);
    if (!item) return;
    item->setData(CaptionRole, e.caption);
    item->setData(NotesRole, e.notes);
    item->setData(InfoRole, e.info);
    item->setData(PictureRole, e.leftPicture);
    item->setData(NameRole, e.name);
    item->setData(ProgressRole, e.progress);
    // Assistive tools get only the info text.
    item->setData(Qt::AccessibleTextRole, e.info);
    // The whole entry in words, which the compact list does not show.
    QStringList tip;
    for (const QString& part : {e.caption, screenText(e.notes)})
        if (const QString plain = QTextDocumentFragment::fromHtml(part).toPlainText().trimmed();
            !plain.isEmpty())
            tip.append(plain);
    if (!e.info.isEmpty()) tip.append(e.info);
    // The bar hint lives in its own role, which setEntry never overwrites, so it survives later
    // setEntry calls.
    if (const QString hint = item->data(BarHintRole).toString(); !hint.isEmpty()) tip.append(hint);
    item->setData(Qt::ToolTipRole, tip.join(u'\n'));
}

void RichListBox::setBarHint(int index, const QString& hint) {
    QListWidgetItem* item = list()->item(index);
    if (!item) return;
    item->setData(BarHintRole, hint);
    // The entry is written back unchanged only to rebuild the tooltip with the new hint.
    setEntry(index, entry(index));
}

void RichListBox::setProgressMaximum(int index, int maximum) {
    // An index outside the list is ignored; nothing is repainted here, so the new maximum shows at
    // the next paint.
    if (QListWidgetItem* item = list()->item(index)) item->setData(ProgressMaxRole, maximum);
}

int RichListBox::progressMaximum(int index) const {
    const QListWidgetItem* item = list()->item(index);
    // 100 when the item is missing or has no maximum, the same default paintBar uses.
    return item && item->data(ProgressMaxRole).isValid() ? item->data(ProgressMaxRole).toInt() : 100;
}

int RichListBox::selectedIndex() const {
    const auto selected = list()->selectedItems();
    // With single selection at most one item can be selected.
    return selected.isEmpty() ? -1 : list()->row(selected.first());
}

void RichListBox::select(int index) {
    // Moves selection from code; the filter reacts only to key presses, so no itemClicked is
    // emitted for it.
    if (QListWidgetItem* item = list()->item(index)) list()->setCurrentItem(item);
}

void RichListBox::setCompact(bool on) {
    delegate_->setCompact(on);
    // doItemsLayout makes the view ask sizeHint again, since row heights differ between the two
    // modes.
    list()->doItemsLayout();
    list()->viewport()->update();
}

void RichListBox::setPicture(const QPixmap& picture) {
    delegate_->setPicture(picture);
    list()->viewport()->update();
}

} // namespace zunel::ui
