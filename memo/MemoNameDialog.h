#pragma once
// The one-field name dialog of the binder and memo screens (new binder, rename, new memo): an
// alert-style controller with a field tagged 1000 (the name limit of MemoNameField), preset
// text, no automatic capitals and a clear button while editing. OK hands the field to the
// answer; Cancel does nothing. While it is on screen, the per-user record marks it when asked
// (the offline engine ends its editing before asking a question of its own). Main thread.

#include <functional>
#include <memory>
#include <string>

namespace pf {
class AlertController;
class TextField;
class TextFieldDelegate;
}  // namespace pf

namespace qv {

class MemoNameDialog {
public:
    MemoNameDialog() = delete;

    struct Texts {
        std::string title;        // key
        std::string message;      // key, "" for none
        std::string placeholder;  // key, "" for none
        std::string presetText;   // as it stands
        bool whiteField = false;  // the field's background in the dynamic white
        bool markInRecord = false;
    };
    using Answer = std::function<void(pf::TextField& field)>;

    static std::shared_ptr<pf::AlertController> open(const Texts& texts, std::weak_ptr<pf::TextFieldDelegate> fieldDelegate,
                                                     Answer onOk);
};

}  // namespace qv
