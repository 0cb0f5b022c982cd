/*
 * Runs record requests to their end and turns their answers into documents. A reader calls fetch,
 * passes the answer to look, and goes on only if a document came back; a writer passes its
 * document to send, with a path built by keyedPath when the record already exists. Results travel
 * as plain codes.
 */
#include "storage/schedule/RecordTransfer.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/facade/XmlAnswerReader.h"


namespace qv {

int64_t RecordTransfer::send(const XmlDocument& document, const std::string& path, std::string_view appType,
                             bool isNew) {
    auto put = CommandFactory::makePutCommand({}, path, std::make_shared<pf::Bytes>(document.serializedBytes()));
    put->applicationType = std::string(appType);
    put->postOrPut = isNew ? 1 : 0;
    // commandRes is read right after this call, so the command has to run now and not be queued.
    StorageServiceLogic::runCommand(put, StorageServiceLogic::kRunNow);
    return put->commandRes;
}

RecordTransfer::Answer RecordTransfer::fetch(const std::string& path, std::string_view appType,
                                             const pf::StringMap& options) {
    auto data = std::make_shared<pf::Bytes>();
    auto get = CommandFactory::makeGetCommand({}, path, data);
    get->applicationType = std::string(appType);
    for (const auto& [key, value] : options) get->setInputOptionValue(value, key);
    StorageServiceLogic::runCommand(get, StorageServiceLogic::kRunNow);
    return {get->commandRes, std::move(*data)};
}

RecordTransfer::Reading RecordTransfer::look(const Answer& answer) {
    if (answer.result != ResultCode::kSuccess) return {answer.result, nullptr};
    // The view borrows the answer's bytes, which must stay in place while they are parsed.
    const std::string_view body(reinterpret_cast<const char*>(answer.body.data()), answer.body.size());
    auto document = XmlAnswerReader::parse(body);
    if (!document) return {ResultCode::kFailed, nullptr};
    return {ResultCode::kSuccess, std::move(document)};
}

std::optional<std::string> RecordTransfer::keyedPath(std::string_view root, const std::optional<std::string>& key) {
    // As path segments "." and ".." mean the root itself and its parent: ".." under
    // "/SCHEDULE/2024/05/07/AM" would point at the whole day.
    if (!key || key->empty() || *key == "." || *key == ".." || key->find('\0') != std::string::npos) return std::nullopt;
    return std::string(root) + "/" + Path::escapedPathSegment(*key);
}

}  // namespace qv
