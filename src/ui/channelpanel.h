#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class QGroupBox;
class QLineEdit;
class QWidget;

namespace zunel {
class LanguageTable;
class Platform;
} // namespace zunel

namespace zunel::live {
class LiveCureIndex;
}

namespace zunel::ui {

class RichListBox;

// The live channels in a list of their own (`ChannelList`, shown in the left column while the
// live view is): nine entries with their Cure Index, one entry per recording of the session, and
// the floating panel (`EdycjaPanel`) where a double click gives a channel its description.
class ChannelPanel : public QObject {
    Q_OBJECT
public:
    ChannelPanel(Platform& platform, const LanguageTable& language, QWidget* window);

    RichListBox* list() const { return list_; }
    // The nine channel entries are there (the live view was built once).
    bool built() const { return built_; }
    // Adds the nine channel entries, the first time only.
    void build();
    void showCureIndex(const live::LiveCureIndex& index);
    // A recording began: its entry says the date and start time; its end and rows come with
    // closeRecording.
    void addRecording(int number, const QDateTime& at);
    void closeRecording(qint64 rows, const QDateTime& at);
    // The description the user gave the selected channel (the first when none is), for the
    // chart's title.
    QString channelName() const;
    // A double click on a channel: its description is edited in the floating panel.
    void editChannel(int index);
    void confirmEdit();
    void retranslate();

Q_SIGNALS:
    // Another channel was chosen, or the chosen one has a new description.
    void channelNameChanged();

private:
    QString clockText(const QDateTime& at) const;

    Platform& platform_;
    const LanguageTable& language_;
    RichListBox* list_;
    QGroupBox* editPanel_;
    QLineEdit* editField_;
    bool built_ = false;
    int editedEntry_ = 0;
    int recordingEntry_ = -1; // the entry of the recording being written
};

} // namespace zunel::ui
