/*
 * FilterPanel shows the cycle document's series filters in a list, with two buttons under it that
 * tick or untick all of them, and passes every change back to the document. A single tick or a
 * check-all first changes the document's filters and then calls applyFilters. The list is refilled
 * from the filters once at construction, and again whenever the document is replaced or its
 * filters change. retranslate gives the list header and both buttons their captions from the
 * language table and re-applies the language to the filters.
 */
#include "ui/filterpanel.h"

#include "shell/language.h"
#include "shell/languagelines.h"
#include "ui/cycledocument.h"
#include "ui/widgetkit.h"
#include "ui/widgets.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zunel::ui {

FilterPanel::FilterPanel(CycleDocument& document, const LanguageTable& language, QWidget* parent)
    : QWidget(parent), document_(document), language_(language) {
    setObjectName(QStringLiteral("FilterPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    list_ = named<FilterListBox>(this, "ListBoxPrawy");
    list_->setHeaderText(QStringLiteral("Header"));
    auto* buttons = named<QWidget>(this, "PrzyciskiPodFiltramiGrid");
    auto* buttonGrid = gridOf(buttons);
    checkAll_ = button(buttons, "AdvSmoothButton9", QStringLiteral("Zaznacz wsz."));
    clearAll_ = button(buttons, "AdvSmoothButton10", QStringLiteral("Odznacz wsz."));
    buttonGrid->addWidget(checkAll_, 0, 0);
    buttonGrid->addWidget(clearAll_, 0, 1);
    setColumnShares(buttonGrid, {50, 50});
    setRowShares(buttonGrid, {50, 50});
    // The two stretch factors share the column's height between the list and the buttons in the
    // ratio 8228 to 1011, so the list takes most of it.
    column->addWidget(list_, 8228);
    column->addWidget(buttons, 1011);
    connect(list_, &FilterListBox::itemCheckClicked, this, &FilterPanel::setChecked);
    connect(checkAll_, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(clearAll_, &QPushButton::clicked, this, [this] { checkAll(false); });
    // Both a replaced document and changed filters refill the list, so it follows loads, resets
    // and ticks made outside this panel.
    connect(&document_, &CycleDocument::replaced, this, &FilterPanel::show);
    connect(&document_, &CycleDocument::filtersChanged, this, &FilterPanel::show);
    // The first fill shows whatever filters the document already holds when the panel is built.
    show();
}

void FilterPanel::show() {
    list_->show(document_.filters(), &document_.chart());
}

void FilterPanel::setChecked(int item, bool checked) {
    // The tick is stored in the filters before applyFilters runs, so the document applies the new
    // state.
    document_.filters().setChecked(item, checked);
    document_.applyFilters();
}

void FilterPanel::checkAll(bool checked) {
    // Only the filters the filter list counts as visible are ticked or unticked. Hidden ones keep
    // their state.
    document_.filters().checkAllVisible(checked);
    document_.applyFilters();
}

void FilterPanel::retranslate() {
    list_->setHeaderText(language_.line(lang::Filters));
    checkAll_->setText(language_.line(lang::SelectAll));
    clearAll_->setText(language_.line(lang::ClearAll));
    // The live flag goes with the language because the filter captions are set differently for a
    // live document. applyFilters then carries the renamed captions to the document.
    document_.filters().applyLanguage(language_, document_.live());
    document_.applyFilters();
}

} // namespace zunel::ui
