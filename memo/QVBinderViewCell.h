#pragma once
// The two-line row of the binder and memo lists: a first line (a binder's name, a memo's
// date), a second line (its time, its title) and an option button (tagged with the row) at the
// right. Built by the one factory, which reuses cells by identifier and lays the frames out
// again for the table's width each time. Main thread only.

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pf {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace pf

namespace qv {

class fileInformation;

class QVBinderViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "QVBinderViewCell_TYPE_PHONE_IN_OUT";
    using OptionAction = std::function<void(pf::Button& optionButton)>;

    explicit QVBinderViewCell(const std::string& reuseIdentifier = kReuseIdentifier);

    // folderListCellFromTableView:time:nameAndPhone:accessImageName:btnTarget:action:btnTag:
    // `time` is the first line, `nameAndPhone` the second; the access image is not used.
    static std::shared_ptr<QVBinderViewCell> folderListCellFromTableView(pf::TableView& table, const std::string& time,
                                                                         const std::string& nameAndPhone,
                                                                         const std::string& accessImageName,
                                                                         OptionAction action, int64_t btnTag);

    void setInfoName(const std::string& name);
    void setTimeAndSize(const std::string& text);
    void setAuthor(const std::string& author);
    void setAccessImage(const std::string& imageName);
    void setIconImage(const std::shared_ptr<fileInformation>& record);

    const std::shared_ptr<pf::Label>& labName() const { return labName_; }
    const std::shared_ptr<pf::Label>& labTimeSize() const { return labTimeSize_; }
    const std::shared_ptr<pf::Button>& optionBtn() const { return optionBtn_; }

protected:
    // Where the labels and the option button go in a table of the given width.
    struct Frames {
        double labelWidth;
        double optionX;
    };
    virtual Frames framesFor(double tableWidth) const;
    // A reused cell lays its frames out again; QVBinderMemoCell keeps its first ones.
    virtual bool relayoutsWhenReused() const { return true; }

    // A cell of the identifier from the table's pool, else a new one from `make`, filled.
    static std::shared_ptr<QVBinderViewCell> build(pf::TableView& table, const std::string& identifier,
                                                   const std::function<std::shared_ptr<QVBinderViewCell>()>& make,
                                                   const std::string& time, const std::string& nameAndPhone,
                                                   OptionAction action, int64_t btnTag);

private:
    void makeSubviews();
    void fill(pf::TableView& table, bool reused, const std::string& time, const std::string& nameAndPhone,
              OptionAction action, int64_t btnTag);

    std::shared_ptr<pf::ImageView> iconImageView_;
    std::shared_ptr<pf::Label> labName_;
    std::shared_ptr<pf::Label> labTimeSize_;
    std::shared_ptr<pf::Label> labAuthor_;
    std::shared_ptr<pf::ImageView> accessImageView_;
    std::shared_ptr<pf::Button> optionBtn_;
    OptionAction action_;
};

}  // namespace qv
