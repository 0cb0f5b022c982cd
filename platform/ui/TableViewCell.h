#pragma once
// A row of a table: a content view with a text label, a detail label and an image view (made
// on first use), an accessory, background views, selection and highlight, and the delete
// confirmation a swipe shows. Tables reuse cells by their reuse identifier.

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {

class Button;
class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };

class TableViewCell : public View {
public:
    static constexpr double kAccessoryWidth = 40;
    static constexpr double kDeleteButtonWidth = 80;
    static constexpr double kEditingControlWidth = 38;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    std::shared_ptr<View> contentView();
    std::shared_ptr<Label> textLabel();
    // nullptr for the default style, which has no detail.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    // Called when the table hands the cell out again from its reuse pool.
    virtual void prepareForReuse() {}

    bool isShowingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }
    // The table shows and hides the confirmation; `onDelete` runs when it is tapped.
    void showDeleteConfirmation(const std::string& title, std::function<void()> onDelete);
    void hideDeleteConfirmation();

    // The control a table in editing mode shows before a deletable row; nullptr removes it.
    void setEditingControl(std::function<void()> onTap);
    std::shared_ptr<Button> editingControl() const { return editingControl_; }

    // The table that shows the cell (set by the table).
    void setTableView(std::weak_ptr<TableView> table) { table_ = std::move(table); }
    std::shared_ptr<TableView> tableView() const { return table_.lock(); }

    void layoutSubviews() override;
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string dumpState() const override;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

private:
    bool hasAccessory() const { return accessoryView_ || accessoryType_ != TableViewCellAccessoryType::None; }
    void ensureDetailButton();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<Button> detailButton_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    std::shared_ptr<Button> deleteButton_;
    std::shared_ptr<Button> editingControl_;
    std::weak_ptr<TableView> table_;
    Point touchStart_;
    bool touchMoved_ = false;
};

}  // namespace pf
