#pragma once
// Refusals as the client's status map expects them: a status and an XML error body whose
// "Code" the client searches for.

#include <string>

#include "server/AccountDirectory.h"
#include "server/HttpResponse.h"

namespace qvserver {

class ErrorAnswers {
public:
    static void refuse(HttpResponse& response, int status, const std::string& code, const std::string& message);
    static void refuse(HttpResponse& response, Refusal refusal);
    static void notFound(HttpResponse& response) { refuse(response, 404, "NoSuchKey", "The object does not exist"); }
    static void badRequest(HttpResponse& response, const std::string& message) {
        refuse(response, 400, "InvalidArgument", message);
    }
    // 409 with a conflict code ("FileAlreadyExists", "ResourceChanged", …).
    static void conflict(HttpResponse& response, const std::string& code, const std::string& message) {
        refuse(response, 409, code, message);
    }
};

}  // namespace qvserver
