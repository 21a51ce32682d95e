/*
 * Keeps the live channel list: build adds the nine channel entries T1..T9 once, and showCureIndex
 * then writes their notes and progress bars from a LiveCureIndex. addRecording appends one entry
 * per recording and remembers its index in recordingEntry_; closeRecording finishes that entry and
 * forgets it, so each addRecording pairs with at most one closeRecording. A double click opens the
 * floating edit panel, and confirmEdit writes the text into the entry's name and caption.
 * channelName reads the selected entry's name without its extension for the chart's title.
 */
#include "ui/channelpanel.h"

#include "archive/listing.h"
#include "live/livecure.h"
#include "shell/language.h"
#include "shell/languagelines.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/texts.h"
#include "ui/richlist.h"
#include "ui/widgetkit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace zunel::ui {

namespace {
// A name less its extension only: "3.csv" is "3", while "Strefa 1/2" keeps its slash.
QString withoutExtension(const QString& name) {
    // Only a dot and one to four letters or digits at the very end are removed: "3.csv" gives "3",
    // "a.b.csv" gives "a.b", and "T1" stays as it is. The pattern is static, so it is built once.
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]{1,4}$"));
    QString out = name;
    out.remove(extension);
    return out;
}
} // namespace

ChannelPanel::ChannelPanel(Platform& platform, const LanguageTable& language, QWidget* window)
    : QObject(window), platform_(platform), language_(language) {
    list_ = named<RichListBox>(window, "ChannelList");
    list_->setHeaderText(QStringLiteral("Channels"));
    list_->setPicture(QPixmap());
    // The list starts empty and hidden; build fills it.
    list_->hide();
    connect(list_, &RichListBox::itemDoubleClicked, this, &ChannelPanel::editChannel);
    // A single click also emits channelNameChanged, so the title follows the selected channel.
    connect(list_, &RichListBox::itemClicked, this, &ChannelPanel::channelNameChanged);

    editPanel_ = named<QGroupBox>(window, "EdycjaPanel", QStringLiteral("Edit"));
    QGridLayout* form = makeFloating(editPanel_);
    form->addWidget(label(editPanel_, "EditPanelEditLabel", QStringLiteral("Description")), 0, 0);
    editField_ = named<QLineEdit>(editPanel_, "EditPanelEdit");
    // A description holds at most 30 characters.
    editField_->setMaxLength(30);
    editField_->setMinimumWidth(200);
    form->addWidget(editField_, 0, 1);
    auto* ok = button(editPanel_, "EditOK", QStringLiteral("OK"));
    form->addWidget(ok, 1, 1);
    connect(ok, &QPushButton::clicked, this, &ChannelPanel::confirmEdit);
    // Enter confirms a description only in its own edit.
    connect(editField_, &QLineEdit::returnPressed, this, &ChannelPanel::confirmEdit);
    editPanel_->hide();
}

void ChannelPanel::build() {
    // Without this guard, a second call would append nine more channel entries.
    if (built_) return;
    for (int k = 0; k < 9; ++k) {
        const QString name = QStringLiteral("T%1").arg(k + 1);
        list_->addEntry(RichEntry{archive::entryCaption(QStringLiteral("Channel info"), true),
                                  live::LiveCureIndex::initialNotes(), name, true, name, 0});
        // Indexes 0..8 assume the channel entries are the first in the list, before any recording
        // entry.
        list_->setProgressMaximum(k, 100);
    }
    built_ = true;
}

void ChannelPanel::showCureIndex(const live::LiveCureIndex& index) {
    // Bounded by the count, so before build this does nothing.
    for (int k = 0; k < 9 && k < list_->count(); ++k) {
        RichEntry e = list_->entry(k);
        e.notes = index.notes(k);
        // An index of 123.4 shows 123, and with the maximum set below, the bar is full.
        e.progress = qRound(index.index(k)); // shown as a whole percent, rounded
        list_->setEntry(k, e);
        // The bar shows the percent its label gives: full at 100%, and full beyond it.
        list_->setProgressMaximum(k, std::max(100, e.progress));
    }
}

QString ChannelPanel::clockText(const QDateTime& at) const {
    return at.time().toString(platform_.longTimeFormat());
}

void ChannelPanel::addRecording(int number, const QDateTime& at) {
    const QString file = num::formatInt(number) + QStringLiteral(".csv");
    // This is the count before adding, kept so that closeRecording finds this entry.
    recordingEntry_ = list_->count();
    // The End time is left empty here; closeRecording appends the end time and the rows to the
    // notes.
    list_->addEntry(RichEntry{archive::entryCaption(platform_.formatShortDate(at.date())),
                              archive::entryTimes(language_.line(lang::Start), clockText(at),
                                                  language_.line(lang::End), QString()),
                              file, true, file, -1});
}

void ChannelPanel::closeRecording(qint64 rows, const QDateTime& at) {
    // This returns when no recording is open, or when its entry is gone; a second close also does
    // nothing.
    if (recordingEntry_ < 0 || recordingEntry_ >= list_->count()) return;
    RichEntry e = list_->entry(recordingEntry_);
    e.notes += clockText(at) + QStringLiteral("<br>") + texts::tr("Rows: %1").arg(rows);
    list_->setEntry(recordingEntry_, e);
    // Reset to -1, so nothing more is written to this entry until the next addRecording.
    recordingEntry_ = -1;
}

QString ChannelPanel::channelName() const {
    // The description the user gave the selected channel, which may hold any character.
    if (list_->count() == 0) return {};
    const int selected = list_->selectedIndex();
    // With no selection, the first entry is used; a recording entry named "7.csv" gives "7".
    return withoutExtension(list_->entry(selected >= 0 ? selected : 0).name);
}

void ChannelPanel::editChannel(int index) {
    // An index outside the list is ignored.
    if (index < 0 || index >= list_->count()) return;
    const QString name = list_->entry(index).name;
    editPanel_->setTitle(name);
    editField_->setText(name);
    // Remembered so that confirmEdit writes to this entry even if the selection moves meanwhile.
    editedEntry_ = index;
    // The panel is placed at the list's right edge, 40 pixels down, in the coordinates of the
    // panel's parent.
    showFloating(editPanel_, list_->mapTo(editPanel_->parentWidget(), QPoint(list_->width(), 40)));
    editField_->setFocus();
}

void ChannelPanel::confirmEdit() {
    if (editedEntry_ >= 0 && editedEntry_ < list_->count()) {
        const QString text = editField_->text();
        RichEntry e = list_->entry(editedEntry_);
        e.name = text;
        // The caption is rebuilt so the list shows the new text; the name is what channelName
        // returns.
        e.caption = archive::entryCaption(text, true);
        list_->setEntry(editedEntry_, e);
        // Emitted only when an entry was actually written.
        Q_EMIT channelNameChanged();
    }
    // The panel is hidden whether or not an entry was written.
    editPanel_->hide();
}

void ChannelPanel::retranslate() {
    // Only the header is translated again; the entries keep their texts.
    list_->setHeaderText(texts::tr("Channels"));
}

} // namespace zunel::ui
