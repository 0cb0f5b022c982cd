#pragma once
// How the calendar reaches the phone book's department choosers, which live in a room it may
// not include: the department strip its event editor embeds, and the department list its
// companion picker pushes. The phone-book room installs both makers at start-up
// (PhoneBookConnections); while nothing is installed the seam makes nothing.
//
// The strip stores its choices in the hub's share targets and posts "CHG_AUTH_OVER" after each;
// its host closes its keyboard when asked. The department list pushes the user list, which
// hands the chosen users to the root screen of its navigation controller when that screen is
// a CompanionPickTarget, and returns to it.
//
// Threads: installed once on the main thread at start-up; made and used on the main thread.

#include "common/SeamSlot.h"

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace pf {
class View;
class ViewController;
}  // namespace pf

namespace qv {

class CompanionInfo;

// The host of a department strip (DelegateReleaseKeyBoard): told before the picker opens.
class DepartmentStripHost {
public:
    virtual ~DepartmentStripHost() = default;
    virtual void releaseKeyBoardDelegateFunction() = 0;
};

// What a host holds of the strip.
class DepartmentStrip {
public:
    virtual ~DepartmentStrip() = default;
    // The strip itself, to put into the host's form.
    virtual std::shared_ptr<pf::View> stripView() = 0;
    // The full height, 220 points, whether collapsed or expanded.
    virtual int64_t heightALL() const = 0;
    virtual void setALLFrameYto0() = 0;
    virtual void setALLFrameOriganal() = 0;
    // The picker overlay, hidden at first, which the host puts over its whole screen.
    virtual std::shared_ptr<pf::View> departmentPickerBack() const = 0;
};

// The screen at the root of the department list's navigation controller (the companion picker).
class CompanionPickTarget {
public:
    virtual ~CompanionPickTarget() = default;
    // The users chosen, in the order chosen.
    virtual void didSelectUser(const std::vector<std::shared_ptr<CompanionInfo>>& records) = 0;
    // 0: several users may be chosen; any other value: one.
    virtual int64_t userType() const = 0;
};

class CompanionPickSeam {
public:
    // What the strip posts after it stored a choice (no object, no user info).
    static constexpr std::string_view kChgAuthOver = "CHG_AUTH_OVER";

    using StripMaker = std::function<std::shared_ptr<DepartmentStrip>(pf::Rect frame, std::weak_ptr<DepartmentStripHost>)>;
    using ListMaker = std::function<std::shared_ptr<pf::ViewController>()>;

    CompanionPickSeam() = delete;

    static void install(StripMaker stripMaker, ListMaker listMaker);
    // A strip at the frame's origin (nothing while none is installed).
    static std::shared_ptr<DepartmentStrip> makeDepartmentStrip(pf::Rect frame, std::weak_ptr<DepartmentStripHost> host);
    // The department list, to push over a CompanionPickTarget (nothing while none is installed).
    static std::shared_ptr<pf::ViewController> makeDepartmentList();
};

}  // namespace qv
