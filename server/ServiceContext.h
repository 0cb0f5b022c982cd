#pragma once
// What the request handlers of both servers share.

#include "server/AccountDirectory.h"
#include "server/ActivityLog.h"
#include "server/ObjectStore.h"
#include "server/PolicyHeaders.h"
#include "server/ServerConfig.h"
#include "server/ShareFolderFlags.h"

namespace qvserver {

struct ServiceContext {
    const ServerConfig& config;
    AccountDirectory& accounts;
    ObjectStore& store;
    PolicyHeaders& policy;
    ActivityLog& activity;
    ShareFolderFlags& shareFlags;
};

}  // namespace qvserver
