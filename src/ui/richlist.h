#pragma once

#include <QListWidget>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>

#include "ui/widgets.h"

namespace zunel::ui {

// One entry of the cycle (or channel) list: a caption and notes in a small markup (<b>, <i>,
// <br>, <font face color>), an info text at the right, a picture at the left, a progress bar
// and the file name it stands for, which is never shown.
struct RichEntry {
    QString caption;
    QString notes;
    QString info;
    bool leftPicture = true;
    QString name;      // the entry's file name (or channel name in live mode)
    int progress = -1; // 0..100; -1: no bar
};

// Draws a RichEntry: markup through QTextDocument, the bar painted under the notes.
class RichEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RichEntryDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setPicture(const QPixmap& picture) { picture_ = picture; }
    // One line an entry: the caption without its break, and the bar beside it; notes, info and
    // picture go to the entry's tooltip.
    void setCompact(bool on) { compact_ = on; }
    bool compact() const { return compact_; }

private:
    void paintCompact(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintBar(QPainter* painter, const QRect& bar, const QModelIndex& index,
                  const QStyleOptionViewItem& option) const;

    QPixmap picture_;
    bool compact_ = false;
};

// The list with a header and a footer line.
class RichListBox : public HeaderedList {
    Q_OBJECT
public:
    enum Role {
        CaptionRole = Qt::UserRole + 1,
        NotesRole,
        InfoRole,
        PictureRole,
        NameRole,
        ProgressRole,
        ProgressMaxRole,
        BarHintRole
    };

    explicit RichListBox(QWidget* parent = nullptr);

    void clear();
    int addEntry(const RichEntry& entry);
    int count() const { return list()->count(); }
    RichEntry entry(int index) const;
    void setEntry(int index, const RichEntry& entry);
    // A bar with another maximum than 100 also shows its value as a percentage (live channels).
    void setProgressMaximum(int index, int maximum);
    // What the bar of an entry rates, added to the entry's tooltip.
    void setBarHint(int index, const QString& hint);
    int progressMaximum(int index) const;
    // The selected entry, or -1.
    int selectedIndex() const;
    void select(int index);

    void setPicture(const QPixmap& picture);
    // Many more entries in the same height (see RichEntryDelegate::setCompact).
    void setCompact(bool on);
    bool compact() const { return delegate_->compact(); }

Q_SIGNALS:
    // A click on an entry, or the keyboard moving the selection onto it.
    void itemClicked(int index);
    void itemDoubleClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RichEntryDelegate* delegate_;
};

} // namespace zunel::ui
