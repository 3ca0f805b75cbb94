#include "gui/focusframes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

#include <optional>

namespace codarvine {

namespace {

// The option of a focused control, marked as if its focus had come by the keyboard; nothing for any other.
template <typename Option> std::optional<Option> WithFocusShown(const QStyleOption* option) {
    const auto* typed = qstyleoption_cast<const Option*>(option);
    if (typed == nullptr || !typed->state.testFlag(QStyle::State_HasFocus)) {
        return std::nullopt;
    }
    Option shown = *typed;
    shown.state |= QStyle::State_KeyboardFocusChange;
    return shown;
}

// Styles draw the focus frame of a list or button only while the window's focus has last moved by the keyboard; this
// one draws it whenever the control has the focus.
class FocusShownStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_PushButton) {
            if (const std::optional<QStyleOptionButton> shown = WithFocusShown<QStyleOptionButton>(option)) {
                QProxyStyle::drawControl(element, &*shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ComboBox) {
            if (const std::optional<QStyleOptionComboBox> shown = WithFocusShown<QStyleOptionComboBox>(option)) {
                QProxyStyle::drawComplexControl(control, &*shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// A list that drops down below its box holds at most maxVisibleItems rows and scrolls the rest; its focus frame shows
// whenever it has the focus.
class DropDownListStyle final : public FocusShownStyle {
public:
    using FocusShownStyle::FocusShownStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ComboBox_Popup) {
            return 0;
        }
        return FocusShownStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void LimitVisibleItems(QComboBox* combo) {
    auto* style = new DropDownListStyle(combo->style()->name());
    style->setParent(combo);
    combo->setStyle(style);
    // The list's own scroll bar shows that more entries follow below the visible ones.
    combo->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ShowFocusFrames(QWidget* root) {
    auto* style = new FocusShownStyle(root->style()->name());
    style->setParent(root);
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        button->setStyle(style);
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        if (dynamic_cast<const FocusShownStyle*>(combo->style()) == nullptr) {
            combo->setStyle(style);
        }
    }
}

} // namespace codarvine
