/*
 * Turns refusals, locks and file failures into finished HTTP answers by setting the status and an
 * XML body on the caller's response. General refusals share one error body, while a lock held by
 * another user has its own LockFileResult document that names the holder.
 */
#include "server/ErrorAnswers.h"

#include "server/XmlAnswers.h"

namespace qvserver {

void ErrorAnswers::refuse(HttpResponse& response, int status, const std::string& code, const std::string& message) {
    response.status = status;
    response.setBody(XmlAnswers::errorBody(code, message), XmlAnswers::kContentType);
}

void ErrorAnswers::refuse(HttpResponse& response, Refusal refusal) {
    // none leaves the response untouched. The other cases pass status, code and text to the
    // overload above. Without a default label, compilers that check switches over enums can point
    // out a newly added value that has no case.
    switch (refusal) {
        case Refusal::none:
            return;
        case Refusal::badRequest:
            refuse(response, 400, "PE001", "A required value is missing");
            return;
        case Refusal::badCredentials:
            refuse(response, 401, "PE005", "The user name, password or credentials were refused");
            return;
        case Refusal::deviceNotAuthorized:
            refuse(response, 401, "Device not authorized", "This device is not registered for the user");
            return;
        case Refusal::forbidden:
            refuse(response, 403, "PE006", "The user may not sign in");
            return;
        case Refusal::suspended:
            refuse(response, 403, "SuspendAccount", "The account is suspended");
            return;
        case Refusal::passwordExpired:
            refuse(response, 403, "PE007", "The password has expired and must be changed");
            return;
    }
}

std::string ErrorAnswers::lockFileResult(const std::string& code, const std::string& message,
                                         const StoredObject& object) {
    // The holder's name and id are read from the object, so it must be the stored state that
    // carries the lock.
    return XmlAnswers::document(
        "LockFileResult", "",
        {{"Code", code}, {"Message", message}, {"UserName", object.lockUserName}, {"UserId", object.lockUserId}});
}

void ErrorAnswers::lockedByOther(HttpResponse& response, const StoredObject& object) {
    response.status = 409;
    response.setBody(lockFileResult("FileStatusError_locked", "The file is locked by another user", object),
                     XmlAnswers::kContentType);
}

void ErrorAnswers::fileFailure(HttpResponse& response, FileHandle::Failure failure, const std::filesystem::path& path) {
    // A missing file gets the not-found answer and no log note; other failures are answered with
    // status 500.
    if (failure == FileHandle::Failure::missing) return notFound(response);
    refuse(response, 500, "InternalError", "The file cannot be used");
    // The client's message stays general, while the note keeps the cause and the last two parts of
    // the path: "/data/ab/12.bin" is noted as "ab/12.bin".
    response.logNote = FileHandle::describe(failure) + ": " + path.parent_path().filename().string() + "/" +
                       path.filename().string();
}

}  // namespace qvserver
