#include "offline/OffLineSetViewController.h"

namespace qv {

OffLineSetViewController::OffLineSetViewController() : PlaceholderScreen("OffLineSetViewController") {}

}  // namespace qv

namespace qv {

void OffLineSetViewController::ChangeLabelStatus(const std::shared_ptr<JobObject>& /*job*/) {}

void OffLineSetViewController::exeSwitchOff(const std::string& /*key*/) {}

void OffLineSetViewController::reloadTable() {}

}  // namespace qv
