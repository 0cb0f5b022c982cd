#pragma once
// The pieces both password dialogs are built from (the sign-in screens' and the settings
// screen's): a content panel 284 points wide whose rows sit 12 points in and 260 wide, its
// title, one-line captions, secure fields, texts as high as they need, the policy failure
// panel, and the showing of a tagged dialog. No state. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class AlertController;
class Button;
class Label;
class TextField;
class TextFieldDelegate;
class View;
}  // namespace pf

namespace qv {

class PlovikAlertView;
class PlovikAlertViewDelegate;

class PasswordDialogParts {
public:
    PasswordDialogParts() = delete;

    static constexpr double kContentWidth = 284;
    static constexpr double kInset = 12;
    static constexpr double kInnerWidth = 260;
    static constexpr double kLineHeight = 30;
    static constexpr double kTitleTop = 10;
    static constexpr double kCornerRadius = 8;
    static constexpr double kBottomMargin = 10;

    // The white, rounded background of the password dialog; a tap on it runs `tapped`.
    static std::shared_ptr<pf::Button> background(std::function<void()> tapped);
    // Bold 14 points, centred, at (12, 10), 260 × 30.
    static std::shared_ptr<pf::Label> title(const std::string& text);
    // A black one-line caption in the 14-point system font; the caller sets its frame.
    static std::shared_ptr<pf::Label> caption(const std::string& text);
    // A label 260 wide at (12, top), as high as its text needs in the system font of the size.
    static std::shared_ptr<pf::Label> wrappedText(const std::string& text, double fontSize, double top);
    // A secure field with a bezel, no capitalisation and a clear button while editing, labelled
    // `labelKey` for the driver; the caller sets its frame.
    static std::shared_ptr<pf::TextField> secureField(int64_t tag, const std::string& labelKey,
                                                      std::weak_ptr<pf::TextFieldDelegate> delegate);
    // The policy failure panel: the title "title_password_change_Error" and the message.
    static std::shared_ptr<pf::View> failureContent(const std::string& message);
    // Shows `content` in a dialog with the buttons (localised already), tagged and reporting to
    // the delegate, in the status bar's orientation.
    static std::shared_ptr<PlovikAlertView> showDialog(const std::shared_ptr<pf::View>& content, int64_t tag,
                                                       std::vector<std::string> buttons,
                                                       std::weak_ptr<PlovikAlertViewDelegate> delegate);
    // The message key of the first failing check of a new password and its confirmation (each
    // present, equal, neither beginning nor ending with a space); nothing when all pass.
    static std::optional<std::string> failedNewPasswordCheck(const std::string& newPassword,
                                                             const std::string& confirmation);
    // An alert of localisation keys whose buttons continue at `tag` with their index (the
    // cancel button, when a key is given, with -1).
    using Continuation = std::function<void(int64_t tag, int64_t index)>;
    static std::shared_ptr<pf::AlertController> taggedAlert(const std::string& titleKey, const std::string& messageKey,
                                                            int64_t tag, const std::vector<std::string>& buttonKeys,
                                                            const std::string& cancelKey, Continuation continuation);
};

}  // namespace qv
