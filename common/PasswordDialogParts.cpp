/*
 * Stateless factories for the views, alerts and checks of the password dialogs. The label makers
 * share blackLabel, and failureContent stacks a title and a wrapped text into a panel that
 * showDialog can display. Some functions localise and others do not: title, caption and
 * wrappedText show their text as given, taggedAlert takes keys and localises them, and
 * failedNewPasswordCheck returns a key for the caller to localise.
 */
#include "common/PasswordDialogParts.h"

#include "common/AlertView.h"
#include "common/PlovikAlertView.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <limits>

namespace qv {

namespace {

std::shared_ptr<pf::Label> blackLabel(const std::string& text, pf::Font font, pf::Rect frame, int lines) {
    auto label = std::make_shared<pf::Label>(frame);
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(pf::Color::black());
    label->setNumberOfLines(lines);
    return label;
}

}  // namespace

std::shared_ptr<pf::Button> PasswordDialogParts::background(std::function<void()> tapped) {
    auto background = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    background->setBackgroundColor(pf::Color::white());
    background->layer().setCornerRadius(kCornerRadius);
    // The handler owns the callback, which may be empty: a tap then does nothing.
    background->addTarget(pf::ControlEventTouchUpInside, [tapped = std::move(tapped)](pf::Control&) {
        if (tapped) tapped();
    });
    return background;
}

std::shared_ptr<pf::Label> PasswordDialogParts::title(const std::string& text) {
    auto label = blackLabel(text, pf::Font::boldSystemFont(14), {kInset, kTitleTop, kInnerWidth, kLineHeight}, 0);
    label->setTextAlignment(pf::TextAlignment::Center);
    return label;
}

std::shared_ptr<pf::Label> PasswordDialogParts::caption(const std::string& text) {
    return blackLabel(text, pf::Font::systemFont(14), {}, 1);
}

std::shared_ptr<pf::Label> PasswordDialogParts::wrappedText(const std::string& text, double fontSize, double top) {
    auto label = blackLabel(text, pf::Font::systemFont(fontSize), {kInset, top, kInnerWidth, 0}, 0);
    // The text and font are in place by now, and the height offered is unlimited, so the label
    // reports what the text needs at 260 wide. The frame's first height of 0 is only a placeholder
    // until the next line.
    const pf::Size fit = label->sizeThatFits({kInnerWidth, std::numeric_limits<double>::max()});
    label->setFrame({kInset, top, kInnerWidth, fit.height});
    return label;
}

std::shared_ptr<pf::TextField> PasswordDialogParts::secureField(int64_t tag, const std::string& labelKey,
                                                                std::weak_ptr<pf::TextFieldDelegate> delegate) {
    auto field = std::make_shared<pf::TextField>();
    field->setBorderStyle(pf::TextBorderStyle::Bezel);
    field->setBackgroundColor(pf::Color::white());
    field->setAutocapitalizationType(pf::TextAutocapitalizationType::None);
    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    field->setSecureTextEntry(true);
    // The field gets a weak pointer, so the caller must keep the delegate alive.
    field->setDelegate(std::move(delegate));
    field->setTag(tag);
    field->setAccessibilityLabel(labelKey);
    return field;
}

std::shared_ptr<pf::View> PasswordDialogParts::failureContent(const std::string& message) {
    auto content = std::make_shared<pf::View>();
    content->setBackgroundColor(pf::Color::white());
    content->layer().setCornerRadius(kCornerRadius);
    content->addSubview(title(pf::localized("title_password_change_Error")));
    auto text = wrappedText(message, 12, 40);
    content->addSubview(text);
    // The message starts at 40, so adding 50 to its height leaves 10 free below it: a message 45
    // high ends at 85 in a panel 95 high.
    content->setFrame({0, 0, kContentWidth, text->frame().size.height + kLineHeight + 20});
    return content;
}

std::shared_ptr<PlovikAlertView> PasswordDialogParts::showDialog(const std::shared_ptr<pf::View>& content, int64_t tag,
                                                                 std::vector<std::string> buttons,
                                                                 std::weak_ptr<PlovikAlertViewDelegate> delegate) {
    auto dialog = std::make_shared<PlovikAlertView>();
    dialog->setContainerView(content);
    dialog->setButtonTitles(std::move(buttons));
    dialog->setDelegate(std::move(delegate));
    dialog->setTag(tag);
    // Shown last, when the content, buttons, delegate and tag are all set.
    dialog->show(pf::Application::shared().statusBarOrientation());
    return dialog;
}

std::optional<std::string> PasswordDialogParts::failedNewPasswordCheck(const std::string& newPassword,
                                                                      const std::string& confirmation) {
    // The order of the checks matters. The emptiness test comes first because front() and back()
    // are undefined on an empty string, and the equality test lets the space test look at
    // `newPassword` alone. Only the space character at either end counts: "a b" passes, " ab"
    // fails.
    if (newPassword.empty()) return "message_please_input_new_password";
    if (confirmation.empty()) return "message_please_input_new_password2";
    if (newPassword != confirmation) return "message_wrong_new_password";
    if (newPassword.front() == ' ' || newPassword.back() == ' ') return "message_password_space_have";
    return std::nullopt;
}

std::shared_ptr<pf::AlertController> PasswordDialogParts::taggedAlert(const std::string& titleKey,
                                                                     const std::string& messageKey, int64_t tag,
                                                                     const std::vector<std::string>& buttonKeys,
                                                                     const std::string& cancelKey,
                                                                     Continuation continuation) {
    std::vector<std::string> titles;
    std::vector<AlertView::Block> blocks;
    for (size_t i = 0; i < buttonKeys.size(); ++i) {
        titles.push_back(pf::localized(buttonKeys[i]));
        // Titles and blocks are filled in step, so block i belongs to title i. The blocks run
        // after this function has returned, so they capture copies. They call `continuation`
        // without testing it, so it must not be empty.
        blocks.push_back([continuation, tag, i] { continuation(tag, static_cast<int64_t>(i)); });
    }
    AlertView::Block cancel;
    // The index -1 cannot clash with a button, as those count from 0. Without a cancel key both
    // the block and the title passed on are empty.
    if (!cancelKey.empty()) cancel = [continuation, tag] { continuation(tag, -1); };
    return AlertView::alertWithTitle(pf::localized(titleKey), pf::localized(messageKey), titles, blocks,
                                     cancelKey.empty() ? std::string() : pf::localized(cancelKey), std::move(cancel));
}

}  // namespace qv
