/*
 * Builds the parts of a row on demand, places them, draws what has no view of its own and turns
 * touches into reports to the table. Setters record state and request a layout; layoutSubviews
 * then positions everything in one pass, giving the content view what the editing control and the
 * trailing accessory or delete button leave over. Selection shading and the disclosure and
 * checkmark glyphs are painted by draw. The touch methods share touchStart_ and touchMoved_ from
 * one call to the next, and the cell leaves it to the table to decide what a tap or stroke does.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"

#include <cmath>

namespace pf {

namespace {
constexpr double kCellMargin = 15;
// How far, in points, a finger may stray from its starting point and still count as a tap.
constexpr double kTapSlop = 10;
const Color kSelectedGray(0.85, 0.85, 0.85);
const Color kAccessoryGray(0.6, 0.6, 0.6);
}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : style_(style), reuseIdentifier_(std::move(reuseIdentifier)), contentView_(std::make_shared<View>()) {
    setBackgroundColor(Color(Rgba{1, 1, 1, 1}, Rgba{0, 0, 0, 1}));
    // The background views and the shading from draw lie behind the content view, so it must not
    // be treated as covering them.
    contentView_->setOpaque(false);
    addSubview(contentView_);
}

std::shared_ptr<View> TableViewCell::contentView() { return contentView_; }

// Asking for the label creates it. Code in this class that only wants to know whether there is one
// tests textLabel_ instead.
std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(Color(0.55, 0.55, 0.58));
        // In this style both labels get the same frame in layoutSubviews, so right alignment is
        // what puts the detail at the opposite end from the text.
        if (style_ == TableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(TextAlignment::Right);
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        // Index 0 keeps the image behind the labels, even when a label was created first.
        contentView_->insertSubview(imageView_, 0);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts the view behind everything else, including a selected background that is
    // already showing.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // Applies the current state again, so a cell that is already selected shows its new view at
    // once. The call is virtual and also reaches an override in a subclass.
    setSelected(selected_);
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    ensureDetailButton();
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    // Must follow the assignment above: a custom view displaces the detail button, and clearing it
    // brings the button back if the accessory type calls for one.
    ensureDetailButton();
    setNeedsLayout();
}

// Brings the button in line with accessoryType_ and accessoryView_, so both must be up to date
// before the call. Repeated calls are harmless: an existing button is kept, also when the type
// changes between the two detail kinds.
void TableViewCell::ensureDetailButton() {
    const bool wanted = !accessoryView_ && (accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton ||
                                            accessoryType_ == TableViewCellAccessoryType::DetailButton);
    if (!wanted) {
        if (detailButton_) detailButton_->removeFromSuperview();
        detailButton_.reset();
        return;
    }
    if (detailButton_) return;
    detailButton_ = std::make_shared<Button>(ButtonType::DetailDisclosure);
    detailButton_->setTitle("ⓘ");
    detailButton_->setAccessibilityLabel("More Info");
    // The cell owns the button, so the handler holds a plain this; a shared pointer to the cell
    // would form a cycle. The table is looked up at the time of the tap and may be gone by then.
    detailButton_->addTarget(ControlEventTouchUpInside, [this](Control&) {
        if (auto table = tableView()) table->accessoryTapped(*this);
    });
    addSubview(detailButton_);
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    // With selection style None the cell still counts as selected, but nothing on screen shows it.
    const bool shows = selected && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (selectedBackgroundView_) {
        // The superview test keeps a repeated selection from inserting the view a second time.
        if (shows && !selectedBackgroundView_->superviewPointer()) {
            insertSubviewAbove(selectedBackgroundView_, backgroundView_.get());
            // Without a background view there is nothing to sit above, so the selected background
            // goes to the very back, where it cannot cover the content.
            if (!backgroundView_) sendSubviewToBack(selectedBackgroundView_.get());
            setNeedsLayout();
        } else if (!shows) {
            selectedBackgroundView_->removeFromSuperview();
        }
    }
    if (textLabel_) textLabel_->setHighlighted(shows);
    setNeedsDisplay();
}

// Highlighting is only the shading in draw, so a redraw is enough. A cell with a selected
// background view skips that shading.
void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    // Leaving editing mode also closes an open confirmation; entering it leaves one in place.
    if (!editing) hideDeleteConfirmation();
    setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onDelete) {
    // Removes an earlier button first, so the cell has at most one and its handler is the latest.
    hideDeleteConfirmation();
    deleteButton_ = std::make_shared<Button>(ButtonType::Custom);
    deleteButton_->setTitle(title);
    deleteButton_->setBackgroundColor(Color::fromRgb255(255, 59, 48));
    deleteButton_->addTarget(ControlEventTouchUpInside, [onDelete = std::move(onDelete)](Control&) {
        if (onDelete) onDelete();
    });
    addSubview(deleteButton_);
    setNeedsLayout();
    // Lays out now rather than at the next pass, so the button has its frame when this returns.
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::setEditingControl(std::function<void()> onTap) {
    if (editingControl_) editingControl_->removeFromSuperview();
    editingControl_.reset();
    // An empty function means no control. Because it is tested here, the handler below can call
    // onTap without checking it again.
    if (onTap) {
        editingControl_ = std::make_shared<Button>(ButtonType::Custom);
        editingControl_->setTitle("⊖");
        editingControl_->setTitleColor(Color::fromRgb255(255, 59, 48));
        editingControl_->setAccessibilityLabel("Delete");
        editingControl_->addTarget(ControlEventTouchUpInside, [onTap = std::move(onTap)](Control&) { onTap(); });
        addSubview(editingControl_);
    }
    setNeedsLayout();
}

// Works inwards from both edges. In a cell 320 wide with an editing control and an accessory,
// leading becomes 38 and trailing 280, so the content view is 242 wide. Without an image the text
// starts at 15 and is 242 - 15 - 15 = 212 wide.
void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    double leading = b.minX();
    if (editingControl_) {
        editingControl_->setFrame(Rect(leading, b.minY(), kEditingControlWidth, b.height()));
        leading += kEditingControlWidth;
    }
    double trailing = b.maxX();
    // The delete button takes the accessory's place instead of sitting beside it, so only one of
    // the two widths is subtracted.
    if (deleteButton_) {
        trailing -= kDeleteButtonWidth;
        deleteButton_->setFrame(Rect(trailing, b.minY(), kDeleteButtonWidth, b.height()));
    } else if (hasAccessory()) {
        trailing -= kAccessoryWidth;
        auto accessory = accessoryView_ ? accessoryView_ : std::static_pointer_cast<View>(detailButton_);
        // Null for a disclosure indicator or checkmark: draw paints those into the strip that was
        // just reserved.
        if (accessory) {
            const Size s = accessoryView_ ? accessory->bounds().size : Size{kAccessoryWidth, b.height()};
            // A custom view keeps its own size and is centred in the strip. At 20 by 20 in a cell
            // of 320 by 44 it lands at x 290, y 12.
            accessory->setFrame(Rect(trailing + (kAccessoryWidth - s.width) / 2, b.minY() + (b.height() - s.height) / 2,
                                     s.width, s.height));
        }
    }
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    contentView_->setFrame(Rect(leading, b.minY(), std::max(0.0, trailing - leading), b.height()));

    // Frames from here on are in the content view's coordinates, so its own frame has to be set
    // first.
    const Rect content = contentView_->bounds();
    double x = kCellMargin;
    // An image view without an image takes no room, and the text starts at the margin.
    if (imageView_ && !imageView_->image().isNull()) {
        const Size s = imageView_->image().size();
        imageView_->setFrame(Rect(x, (content.height() - s.height) / 2, s.width, s.height));
        x += s.width + kCellMargin;
    }
    const double width = std::max(0.0, content.width() - x - kCellMargin);
    // In a row 44 high the text runs from 4.4 to 24.2 and the detail from there to 39.6. Until a
    // detail label exists, the text gets the full height through the other branch.
    if (style_ == TableViewCellStyle::Subtitle && detailTextLabel_) {
        if (textLabel_) textLabel_->setFrame(Rect(x, content.height() * 0.1, width, content.height() * 0.45));
        detailTextLabel_->setFrame(Rect(x, content.height() * 0.55, width, content.height() * 0.35));
    } else {
        if (textLabel_) textLabel_->setFrame(Rect(x, 0, width, content.height()));
        if (detailTextLabel_) detailTextLabel_->setFrame(Rect(x, 0, width, content.height()));
    }
}

void TableViewCell::draw(GraphicsContext& context, Rect bounds) const {
    const bool shaded = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None &&
                        !selectedBackgroundView_;
    if (shaded) {
        context.setFillColor(kSelectedGray);
        context.fillRect(bounds);
    }
    // A custom view or the delete button occupies the trailing strip, so no glyph is drawn there.
    if (accessoryView_ || deleteButton_) return;
    const char* glyph = accessoryType_ == TableViewCellAccessoryType::DisclosureIndicator ? "›"
                        : accessoryType_ == TableViewCellAccessoryType::Checkmark       ? "✓"
                                                                                         : nullptr;
    if (!glyph) return;
    TextLayout layout;
    layout.alignment = TextAlignment::Center;
    layout.numberOfLines = 1;
    const Font font = Font::systemFont(17);
    const double h = std::ceil(font.lineHeight());
    context.drawText(glyph, Rect(bounds.maxX() - kAccessoryWidth, bounds.minY() + (bounds.height() - h) / 2,
                                 kAccessoryWidth, h),
                     font, accessoryType_ == TableViewCellAccessoryType::Checkmark ? Color::fromRgb255(0, 122, 255)
                                                                                   : kAccessoryGray, layout);
}

// Lists the accessory type, then selection and editing, separated by single spaces: a selected
// cell with a checkmark gives "checkmark selected", a plain one an empty string.
std::string TableViewCell::dumpState() const {
    std::string state;
    auto add = [&state](const char* word) {
        if (!state.empty()) state += ' ';
        state += word;
    };
    switch (accessoryType_) {
        case TableViewCellAccessoryType::DisclosureIndicator: add("disclosure"); break;
        case TableViewCellAccessoryType::Checkmark: add("checkmark"); break;
        case TableViewCellAccessoryType::DetailDisclosureButton:
        case TableViewCellAccessoryType::DetailButton: add("detail"); break;
        case TableViewCellAccessoryType::None: break;
    }
    if (selected_) add("selected");
    if (editing_) add("editing");
    return state;
}

// ---- touches: a tap selects, a sideways stroke asks for (or hides) the delete confirmation

void TableViewCell::touchesBegan(const Touches& touches) {
    // Window coordinates do not shift when the table scrolls the cell under the finger, so later
    // distances measure the finger alone.
    touchStart_ = touches.front()->windowLocation;
    touchMoved_ = false;
    auto table = tableView();
    if (table && table->shouldHighlight(*this)) setHighlighted(true);
}

void TableViewCell::touchesMoved(const Touches& touches) {
    const Point p = touches.front()->windowLocation;
    if (distanceBetween(p, touchStart_) > kTapSlop) {
        // Stays set for the rest of the touch: moving 12 points away and back again no longer
        // counts as a tap.
        touchMoved_ = true;
        setHighlighted(false);
    }
}

void TableViewCell::touchesEnded(const Touches& touches) {
    // Comes before the table check, so the highlight is cleared even if the table has gone.
    setHighlighted(false);
    auto table = tableView();
    if (!table) return;
    const unsigned stroke = SwipeGestureRecognizer::directionOfStroke(touchStart_, touches.front()->windowLocation);
    // Direction depends only on the start and end points. A touch that moved too far for a tap
    // without forming a sideways stroke is reported as neither.
    if (stroke == SwipeDirectionLeft || stroke == SwipeDirectionRight) {
        table->cellSwiped(*this, stroke == SwipeDirectionLeft);
    } else if (!touchMoved_) {
        table->cellTapped(*this);
    }
}

// Reports nothing to the table. The start point and moved flag can stay as they are, since the
// next touchesBegan resets both.
void TableViewCell::touchesCancelled(const Touches&) { setHighlighted(false); }

}  // namespace pf
