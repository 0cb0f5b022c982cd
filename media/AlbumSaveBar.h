#pragma once
// The bar the album lays over the camera after each photo, and the camera menu it opens.
//
// The bar (72 points high at the screen's bottom, 40 higher on the tall screens): Cancel
// ("alert_cancel"), the menu button ("take_photo_menu.png") and Save ("button_save_space").
// The menu slides up from below the screen: the title and comment ("button_commit"), the
// picture size ("button_image_quality_space"), the location row ("word_store_location" and its
// switch) and Close ("word_close"); it slides down and goes on Close. Built once; each show
// adds the bar to the view given. It keeps no photo state: its buttons call the owner.
// Main thread only.

#include <functional>
#include <memory>

namespace pf {
class Switch;
class View;
}  // namespace pf

namespace qv {

class AlbumSaveBar {
public:
    static constexpr double kBarHeight = 72;
    static constexpr double kTallScreenLift = 40;
    static constexpr double kSlideSeconds = 0.35;

    struct Actions {
        std::function<void()> cancel;       // itemCancelDialogShow
        std::function<void()> showMenu;     // itemShowMenu
        std::function<void()> save;         // itemSave
        std::function<void()> comment;      // itemComment
        std::function<void()> size;         // itemSize
        std::function<void(bool)> location; // gpsSwitchChanged
        std::function<void()> closeMenu;    // itemMenuCancel
    };

    explicit AlbumSaveBar(Actions actions);
    ~AlbumSaveBar();
    AlbumSaveBar(const AlbumSaveBar&) = delete;
    AlbumSaveBar& operator=(const AlbumSaveBar&) = delete;

    // addSaveImageView — the bar over `host` (the camera's view).
    void show(const std::shared_ptr<pf::View>& host);
    void remove();
    const std::shared_ptr<pf::View>& saveImageView() const { return bar_; }

    // itemShowMenu — a new menu over `host`, its switch showing `locationOn`, slid up.
    void showMenu(const std::shared_ptr<pf::View>& host, bool locationOn);
    // itemMenuCancel's slide: down below the screen, then gone.
    void closeMenu();
    const std::shared_ptr<pf::View>& customMenuView() const { return menu_; }
    const std::shared_ptr<pf::Switch>& locationSwitch() const { return switch_; }

private:
    void build();

    Actions actions_;
    std::shared_ptr<pf::View> bar_;
    std::shared_ptr<pf::View> menu_;
    std::shared_ptr<pf::Switch> switch_;
};

}  // namespace qv
