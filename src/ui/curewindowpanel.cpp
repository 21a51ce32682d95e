/*
 * Holds the four numbers of the cure window, a minimum and a maximum temperature each with its
 * minutes, and keeps the report context's copy current on every change of text. When the user
 * finishes an edit, applyCureWindowRule may adjust the window, and the adjusted values are written
 * back to the edits. Hidden edits hold the probe names; a change there shows three series in the
 * document's filters and renames them.
 */
#include "ui/curewindowpanel.h"

#include "shell/numbers.h"
#include "ui/cycledocument.h"
#include "ui/reportcontext.h"
#include "ui/widgetkit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

namespace zunel::ui {

CureWindowPanel::CureWindowPanel(CycleDocument& document, ReportContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("Ustawienia Zunel Index"), parent), document_(document) {
    setObjectName(QStringLiteral("ExpanderUstawieniaZunel"));
    QGridLayout* form = makeFloating(this);
    int row = 0;
    QLineEdit* edits[4];
    // row serves as both the grid row and the index into edits, so the order here sets which field
    // each pointer below refers to.
    for (auto [name, caption, value] :
         {std::tuple{"MinOknoZunelTempEdit", "Minimalna temperatura", "180"},
          std::tuple{"MinOknoZunelCzasEdit", "Minut w temperaturze minimalnej", "15"},
          std::tuple{"MaxOknoZunelTempEdit", "Max temperatura", "200"},
          std::tuple{"MaxOknoZunelCzasEdit", "Minut w temperaturze max", "10"}}) {
        form->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        edits[row] = digitsEdit(this, name, QString::fromUtf8(value), 3);
        form->addWidget(edits[row], row, 1);
        ++row;
    }
    minTemperature_ = edits[0];
    minMinutes_ = edits[1];
    maxTemperature_ = edits[2];
    maxMinutes_ = edits[3];
    auto* ok = button(this, "AdvSmoothButton18", QStringLiteral("OK"));
    // The OK button only hides the panel; the values are already in the context.
    form->addWidget(ok, row++, 1);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    QLineEdit* hidden[3];
    int i = 0;
    for (auto [name, caption, value] :
         {std::tuple{"T1NazwaEdit", "T1 - Nazwa", ""}, std::tuple{"T2NazwaEdit", "T2 - Nazwa", ""},
          std::tuple{"CureIndexT1Edit", "Cure Index T1", "0"}}) {
        auto* e = named<QLineEdit>(this, name, QString::fromUtf8(value));
        e->setMaxLength(15);
        e->setPlaceholderText(QString::fromUtf8(caption));
        e->hide();
        hidden[i++] = e;
    }
    t1Name_ = hidden[0];
    t2Name_ = hidden[1];
    // editingFinished applies the rule only when the user leaves an edit; textChanged updates the
    // context on every change, including texts that applyRule writes back.
    for (QLineEdit* e : edits) {
        connect(e, &QLineEdit::editingFinished, this, &CureWindowPanel::applyRule);
        connect(e, &QLineEdit::textChanged, &context,
                [this, &context] { context.setCureWindow(cureWindow()); });
    }
    // Set once here so the context has the default window before any edit changes.
    context.setCureWindow(cureWindow());
    for (QLineEdit* e : hidden)
        connect(e, &QLineEdit::textChanged, this, &CureWindowPanel::nameProbes);
    hide();
}

namespace {
// An edit's number; an empty edit, or digits past what a number holds, gives none.
std::optional<int> wholeOf(const QLineEdit* edit) {
    int value = 0;
    // A failed conversion, like an empty edit, leaves that bound unset rather than zero.
    if (edit->text().isEmpty() || !num::tryToInt(edit->text(), value)) return std::nullopt;
    return value;
}
} // namespace

analysis::CureWindow CureWindowPanel::cureWindow() const {
    const std::optional<int> minMinutes = wholeOf(minMinutes_), maxMinutes = wholeOf(maxMinutes_);
    // Minutes are whole numbers in the edits but doubles in the window.
    return {wholeOf(minTemperature_), minMinutes ? std::optional<double>(*minMinutes) : std::nullopt,
            wholeOf(maxTemperature_), maxMinutes ? std::optional<double>(*maxMinutes) : std::nullopt};
}

void CureWindowPanel::open(const QPoint& at) {
    showFloating(this, at);
}

void CureWindowPanel::applyRule() {
    analysis::CureWindow w = cureWindow();
    // false means the rule changed nothing, so the edits are left alone.
    if (!analysis::applyCureWindowRule(w)) return;
    // The rule settles both pairs in one pass, so the new texts need no second run.
    const analysis::CureWindow before = cureWindow();
    // Only the maximum temperature and the minimum minutes are written back; setText does not emit
    // editingFinished, so this does not run applyRule again.
    if (w.maxTemperature != before.maxTemperature)
        maxTemperature_->setText(num::formatInt(*w.maxTemperature));
    if (w.minMinutes != before.minMinutes) minMinutes_->setText(num::formatGeneral(*w.minMinutes));
}

void CureWindowPanel::nameProbes() {
    cycle::SeriesFilters& filters = document_.filters();
    // Series 0, 5 and 8 are made visible before they are captioned, so a newly named probe is
    // shown.
    for (int item : {0, 5, 8})
        filters.setVisible(item, true);
    filters.setCaption(0, t1Name_->text());
    filters.setCaption(5, t2Name_->text());
    filters.setCaption(8, t2Name_->text());
    document_.applyFilters();
}

} // namespace zunel::ui
