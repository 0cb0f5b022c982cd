#pragma once
// Installs what the phone-book room offers rooms it may not include: the department strip and
// the department list of CompanionPickSeam. Called once by app/RoomConnections at start-up.

namespace qv {

class PhoneBookConnections {
public:
    PhoneBookConnections() = delete;
    static void install();
};

}  // namespace qv
