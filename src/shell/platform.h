#pragma once

#include "shell/texts.h"
#include <QChar>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zunel {

// The four parts of the program's file version (major.minor.release.build).
struct BuildVersion {
    quint16 v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    QString toString() const;
};

// What the program asks of the operating system and of the user's desk. The window gets the real
// services; tests and the command-line companion inject fixed ones so that a run is repeatable
// ("a Polish system on 2026-03-05") and a message box never blocks.
class Platform {
public:
    virtual ~Platform() = default;

    // Folder of the program's files (settings, language files, Data), with a trailing '/'.
    virtual QString programFolder() const = 0;
    // The system default locale's decimal separator, '.' when it has none.
    virtual QChar decimalSeparator() const = 0;
    virtual QString shortDateFormat() const = 0;
    virtual QString longTimeFormat() const = 0;
    virtual QDate today() const = 0;
    virtual QDateTime now() const = 0;
    virtual BuildVersion buildVersion() const = 0;
    // Roots of the removable drives currently present, each with a trailing '/'.
    virtual QStringList removableDriveRoots() const = 0;
    // A modal message box with an expected-condition text.
    virtual void showMessage(const QString& text) = 0;
    // The standard error report for an error that ended a handler.
    virtual void showError(const QString& text) = 0;
    // A yes/no question; true for yes.
    virtual bool confirm(const QString& text) = 0;
    // An error report that offers a choice such as "do not show this again"; true when the user
    // took it. Where no one can choose, the report alone.
    virtual bool showErrorWithChoice(const QString& text, const QString& choice) {
        (void)choice;
        showError(text);
        return false;
    }

    // Month and day names in the language the program runs in, whatever the system's.
    QString formatShortDate(const QDate& date) const {
        return texts::locale().toString(date, shortDateFormat());
    }
};

// A locale's time format without its time zone ("HH:mm:ss t" gives "HH:mm:ss").
QString clockTimeFormat(const QString& format);

// The real services of the machine the program runs on. Message boxes go to stderr here; the
// window replaces them with dialogs.
class SystemPlatform : public Platform {
public:
    // programFolder empty: the folder of the running executable.
    explicit SystemPlatform(QString programFolder = {});

    QString programFolder() const override { return folder_; }
    QChar decimalSeparator() const override;
    QString shortDateFormat() const override;
    QString longTimeFormat() const override;
    QDate today() const override;
    QDateTime now() const override;
    BuildVersion buildVersion() const override;
    QStringList removableDriveRoots() const override;
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    // No one to answer here: said on stderr and answered No, so nothing is replaced unasked.
    bool confirm(const QString& text) override;

private:
    QString folder_;
};

// Fixed answers for tests and batch runs. Messages and error reports are recorded, in order.
class FixedPlatform : public Platform {
public:
    QString folder;
    QChar separator = u'.';
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    QString timeFormat = QStringLiteral("HH:mm:ss");
    QDateTime clock = QDateTime(QDate(2026, 3, 5), QTime(12, 0, 0));
    BuildVersion version;
    QStringList drives;
    QStringList messages;     // message boxes and error reports in the order shown
    QStringList errors;       // error reports only
    QStringList questions;    // questions asked, in order
    bool answer = true;       // how every question is answered
    QStringList choices;      // choices offered beside an error report, in order
    bool choiceTaken = false; // how every such choice is answered

    QString programFolder() const override { return folder; }
    QChar decimalSeparator() const override { return separator; }
    QString shortDateFormat() const override { return dateFormat; }
    QString longTimeFormat() const override { return timeFormat; }
    QDate today() const override { return clock.date(); }
    QDateTime now() const override { return clock; }
    BuildVersion buildVersion() const override { return version; }
    QStringList removableDriveRoots() const override { return drives; }
    void showMessage(const QString& text) override { messages.append(text); }
    void showError(const QString& text) override {
        messages.append(text);
        errors.append(text);
    }
    bool confirm(const QString& text) override {
        questions.append(text);
        return answer;
    }
    bool showErrorWithChoice(const QString& text, const QString& choice) override {
        showError(text);
        choices.append(choice);
        return choiceTaken;
    }
};

// The version compiled into this build from the project version.
BuildVersion compiledBuildVersion();

// A folder path with exactly one trailing '/'.
QString withTrailingSlash(const QString& folder);

// The archive of a program folder: its "Data" folder, with a trailing '/', one folder per oven.
// Every path into the archive is made here.
QString archiveFolderOf(const QString& programFolder);

} // namespace zunel
