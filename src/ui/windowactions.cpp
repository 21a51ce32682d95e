/*
 * Creates the main window's shortcut actions from a name and text table and sets the tooltips of
 * named controls from a second table, where some tips quote an action's keys. The WindowActions
 * constructor makes one QAction per row, in Which order, connects each handler that is set, then
 * calls retranslate. retranslate sets the action texts, then the key-free tips through
 * applyToolTips, then the tips that fill "%1" with keys(). The help dialog is built once, found
 * again by its object name and refilled on each call. The about box is made anew on each call and
 * deletes itself when closed.
 */
#include "ui/windowactions.h"

#include "shell/texts.h"
#include "ui/widgetkit.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace zunel::ui {

namespace {

// The constructor casts each row index to Which and pairs it with the handler at the same
// position, so rows here, the Which enum and the constructor's calls array must keep one order.
struct ActionText {
    const char* name;
    const char* text;
};

// In the order of WindowActions::Which.
const ActionText kActions[] = {
    {"OpenAction", "Open a cycle file"},
    {"SaveAction", "Save the cycle on screen"},
    {"PrintAction", "Print the cycle report"},
    {"QuitAction", "Quit the program"},
    {"HelpAction", "Help"},
    {"ZoomInAction", "Zoom in"},
    {"ZoomOutAction", "Zoom out"},
    {"ZoomResetAction", "Whole cycle (zoom reset)"},
};

// The list goes to QAction::setShortcuts, where the first sequence is the action's primary
// shortcut.
QList<QKeySequence> keysOf(WindowActions::Which which) {
    switch (which) {
    case WindowActions::Open:
        return {QKeySequence::Open};
    case WindowActions::Save:
        return {QKeySequence::Save};
    case WindowActions::Print:
        return {QKeySequence::Print};
    case WindowActions::Quit:
        return {QKeySequence(Qt::CTRL | Qt::Key_Q)};
    case WindowActions::Help:
        return {QKeySequence(Qt::Key_F1)};
    // "+" is typed with Shift on most keyboards: "=" on the same key counts too, and the keypad.
    case WindowActions::ZoomIn:
        return {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal),
                QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)};
    case WindowActions::ZoomOut:
        return {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)};
    case WindowActions::ZoomReset:
        return {QKeySequence(Qt::Key_0), QKeySequence(Qt::KeypadModifier | Qt::Key_0)};
    }
    // Reached only for a value outside the enum; that action then gets no keys.
    return {};
}

// Tooltips by control name (a path where a name stands twice); "%1" takes the keys of the action given.
struct Tip {
    const char* control;
    const char* text;
    // A tip with -1 is plain text set by applyToolTips; any other value makes retranslate fill
    // "%1" with that action's keys, so the two never set the same control.
    int keys; // a WindowActions::Which, or -1
};

// A control that findNamed cannot find in the window is passed over, so a missing control leaves
// no error.
const Tip kTips[] = {
    {"ZunelLoadButton", "Import the cycles from the oven controller's drive into the archive", -1},
    {"AdvSmoothButton8", "Open a cycle file (%1); a file dropped on the window opens too",
     WindowActions::Open},
    {"RecentFilesButton", "Cycle files opened lately", -1},
    {"CureScheduleButton", "Check the cycle against a cure schedule", -1},
    {"CompareButton", "Draw another cycle over this one to compare them", -1},
    {"AbsoluteTimeSlider", "Time axis as clock time (ticked) or as time from the cycle's start", -1},
    {"AbsoluteTimeCaption", "Time axis as clock time (ticked) or as time from the cycle's start", -1},
    {"HelpButton", "How to use the program, and its keyboard shortcuts (%1)", WindowActions::Help},
    {"AboutButton", "The program's version and licences", -1},
    {"ComboPiec", "Choose the oven whose cycles the list shows", -1},
    {"DataButton", "Choose the days whose cycles the list and the time line show", -1},
    {"ListBox1",
     "Cycles of the chosen days; click one to draw it. The bar rates the cycle: the time from reaching its "
     "set temperature to its end as a share of its programmed time",
     -1},
    {"TimeLine",
     "The cycles of the chosen days on a time line; point at a bar for its times, click it to draw it", -1},
    {"ListBoxPrawy", "Tick the series the chart shows", -1},
    {"AdvSmoothButton9", "Show every series", -1},
    {"AdvSmoothButton10", "Hide every series", -1},
    {"AdvSmoothButton2", "Zoom in (%1)", WindowActions::ZoomIn},
    {"AdvSmoothButton3", "Zoom out (%1)", WindowActions::ZoomOut},
    {"ZoomGrid/AdvSmoothButton1", "Whole cycle (%1)", WindowActions::ZoomReset},
    {"Popup1/AdvSmoothButton1", "Show the cycles of the range chosen", -1},
    {"AdvSmoothLabel5", "Zoom of the time axis", -1},
    {"AdvSmoothButton6", "Polish", -1},
    {"AdvSmoothButton7", "English", -1},
    {"AdvSmoothButton13", "Start a new recording of the live readings", -1},
    {"AdvSmoothButton15", "Start the largest spread on the oven drawing anew", -1},
    {"OknoWypalaniaButton", "The curing window the Cure Index counts against", -1},
    {"AdvSmoothButton4", "Time spent at a temperature", -1},
    {"AdvSmoothButton5", "Close the panel", -1},
    {"AdvSmoothButton18", "Take the curing window", -1},
    {"EditOK", "Take the description", -1},
    {"CompactListBox", "One line a cycle in the list, to see many more at once", -1},
    {"TestCheckbox", "Service: the test controls", -1},
    {"AlarmAckButton", "Acknowledge the alarm: the banner goes until the next one", -1},
    {"ScheduleCombo", "The cure schedule the cycle is checked against", -1},
    {"ScheduleSaveButton", "Keep the schedule in the program folder", -1},
    {"CursorClearButton", "Remove the cursors from the chart", -1},
    {"CompareAlignCombo", "How the two cycles are laid over each other", -1},
    {"CompareChooseButton", "Choose the cycle to compare with", -1},
    {"CompareRemoveButton", "Remove the compared cycle from the chart", -1},
    {"X110", "The channel shown at this point of the oven drawing", -1},
    {"X111", "The channel shown at this point of the oven drawing", -1},
    {"X112", "The channel shown at this point of the oven drawing", -1},
    {"X113", "The channel shown at this point of the oven drawing", -1},
    {"X114", "The channel shown at this point of the oven drawing", -1},
    {"X115", "The channel shown at this point of the oven drawing", -1},
    {"X116", "The channel shown at this point of the oven drawing", -1},
    {"X117", "The channel shown at this point of the oven drawing", -1},
    {"X118", "The channel shown at this point of the oven drawing", -1},
};

} // namespace

WindowActions::WindowActions(QWidget& window, Handlers handlers) : QObject(&window), window_(window) {
    // connect keeps its own copy of each function, so these pointers into the by-value handlers
    // are needed only while the constructor runs.
    const std::function<void()>* calls[] = {&handlers.open,    &handlers.save,     &handlers.print,
                                            &handlers.quit,    &handlers.help,     &handlers.zoomIn,
                                            &handlers.zoomOut, &handlers.zoomReset};
    for (int i = 0; i < static_cast<int>(std::size(kActions)); ++i) {
        auto* a = new QAction(&window);
        a->setObjectName(QString::fromLatin1(kActions[i].name));
        a->setShortcuts(keysOf(static_cast<Which>(i)));
        // The shortcut fires while any widget of this window has the focus, not only a focused
        // button.
        a->setShortcutContext(Qt::WindowShortcut);
        // An empty handler is not connected: the action still exists and its keys still appear in
        // the help table, but triggering it does nothing.
        if (*calls[i]) connect(a, &QAction::triggered, this, *calls[i]);
        // A shortcut is live only while its action belongs to a shown widget, here the window
        // itself.
        window.addAction(a);
        actions_.append(a);
    }
    retranslate();
}

// Keypad variants are dropped so tips and the help name each key once; for ZoomIn, the plus and
// equal keys are listed joined by " / " and the keypad plus is not. k[0] is the first key
// combination of the sequence.
QString WindowActions::keys(Which which) const {
    QStringList names;
    for (const QKeySequence& k : actions_.at(which)->shortcuts())
        if (!(k[0].keyboardModifiers() & Qt::KeypadModifier))
            names.append(k.toString(QKeySequence::NativeText));
    return names.join(QStringLiteral(" / "));
}

// Call again after the program's language changes; all texts are re-read through texts::tr.
void WindowActions::retranslate() {
    for (int i = 0; i < actions_.size(); ++i)
        actions_[i]->setText(texts::tr(kActions[i].text));
    applyToolTips(window_);
    for (const Tip& t : kTips)
        if (t.keys >= 0)
            if (QWidget* w = findNamed(window_, QString::fromLatin1(t.control)))
                w->setToolTip(texts::tr(t.text).arg(keys(static_cast<Which>(t.keys))));
}

// One row per action in Which order, each with the action's current, already translated text.
QVector<std::pair<QString, QString>> WindowActions::shortcutRows() const {
    QVector<std::pair<QString, QString>> rows;
    for (int i = 0; i < actions_.size(); ++i)
        rows.append({keys(static_cast<Which>(i)), actions_.at(i)->text()});
    return rows;
}

void applyToolTips(QWidget& window) {
    for (const Tip& t : kTips)
        if (QWidget* w = findNamed(window, QString::fromLatin1(t.control)))
            if (t.keys < 0) w->setToolTip(texts::tr(t.text));
}

// keep starts true, so the title and introduction before the first "## " heading stay. A "## "
// heading turns keep off if its trimmed title is in the list and back on otherwise, and the
// heading line follows the same flag. A "### " line does not match "## ", so subsections stay with
// their section. Example: "## For developers" drops everything up to the next "## " heading not in
// the list. The match is exact, so "## For developers:" is kept.
QString userSections(const QString& readme) {
    // A section runs from its "## " heading to the next; the title and the introduction stay.
    static const QStringList kNotForUsers = {QStringLiteral("For developers"),
                                             QStringLiteral("The two commands"),
                                             QStringLiteral("The headless companion")};
    QStringList kept;
    bool keep = true;
    for (const QString& line : readme.split(u'\n')) {
        if (line.startsWith(QLatin1String("## "))) keep = !kNotForUsers.contains(line.mid(3).trimmed());
        if (keep) kept.append(line);
    }
    return kept.join(u'\n');
}

// If the resource cannot be opened, the result is empty and the help window shows only the
// shortcut table. The Polish file also goes through userSections.
QString helpText() {
    // The README is English; its user sections have a Polish telling of their own.
    QFile readme(texts::polish() ? QStringLiteral(":/help/docs/help.pl.md")
                                 : QStringLiteral(":/help/README.md"));
    return readme.open(QIODevice::ReadOnly) ? userSections(QString::fromUtf8(readme.readAll())) : QString();
}

void showHelpWindow(QWidget& parent, const WindowActions& actions) {
    // The dialog is looked up by its object name, so repeated F1 reuses one window instead of
    // stacking new ones.
    QDialog* help = parent.findChild<QDialog*>(QStringLiteral("HelpWindow"));
    if (!help) {
        help = new QDialog(&parent);
        help->setObjectName(QStringLiteral("HelpWindow"));
        auto* column = new QVBoxLayout(help);
        auto* text = new QTextBrowser(help);
        text->setObjectName(QStringLiteral("HelpText"));
        text->setOpenExternalLinks(true);
        column->addWidget(text);
        auto* close = new QPushButton(texts::tr("Close"), help);
        QObject::connect(close, &QPushButton::clicked, help, &QDialog::close);
        column->addWidget(close, 0, Qt::AlignRight);
        help->resize(760, 620);
    }
    // The title and content are set on every call, so a language change since the last opening
    // shows up.
    help->setWindowTitle(texts::tr("Help"));
    // The table's header row is left empty, so only the key and action rows carry text.
    QString md =
        QStringLiteral("## ") + texts::tr("Keyboard shortcuts") + QStringLiteral("\n\n| | |\n|---|---|\n");
    for (const auto& [keys, what] : actions.shortcutRows())
        md += QStringLiteral("| %1 | %2 |\n").arg(keys, what);
    md += u'\n' + helpText();
    // This lookup relies on the "HelpText" object name given when the browser was created.
    help->findChild<QTextBrowser*>(QStringLiteral("HelpText"))->setMarkdown(md);
    // show alone would leave an already open but hidden-behind window where it is; raise and
    // activateWindow bring it to the front with the focus.
    help->show();
    help->raise();
    help->activateWindow();
}

void showAboutBox(QWidget& parent, const QString& version) {
    auto* box = new QMessageBox(&parent);
    box->setObjectName(QStringLiteral("AboutBox"));
    // open() does not block and WA_DeleteOnClose frees the box once it is dismissed, so each call
    // leaves no box behind.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(texts::tr("About the program"));
    box->setTextFormat(Qt::RichText);
    // The box shows rich text, so the version is HTML-escaped to be shown as typed.
    box->setText(QStringLiteral("<b>MOVEK Zunel</b> %1").arg(version.toHtmlEscaped()));
    box->setInformativeText(texts::tr(
        "This program is free software: you can redistribute it and/or modify it under the terms of "
        "the GNU General Public License as published by the Free Software Foundation, either "
        "version 3 of the License, or (at your option) any later version. It comes with NO "
        "WARRANTY.<br><br>It uses Qt (LGPL-3.0), QCustomPlot (GPL-3.0) and libxlsxwriter "
        "(BSD-2-Clause). The licence texts are in the files LICENSE and THIRD-PARTY-NOTICES "
        "shipped with the program."));
    box->addButton(QMessageBox::Close);
    auto* qt = box->addButton(texts::tr("About Qt"), QMessageBox::HelpRole);
    // The Qt dialog is parented to the main window, and the connection ends when that window is
    // destroyed, because it is the context object.
    QObject::connect(qt, &QPushButton::clicked, &parent, [&parent] { QMessageBox::aboutQt(&parent); });
    box->open();
}

} // namespace zunel::ui
