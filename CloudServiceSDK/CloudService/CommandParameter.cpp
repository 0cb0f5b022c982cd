/*
 * Holds, prints and archives one parameter set of a command. The table of member pointers drives
 * description, encodeFields and initWithCoder alike, so a text field added to it is printed,
 * written and read with no further change. The byte buffer, the record list and the options are
 * handled one by one, and for these a null pointer means "not given", which is not the same as
 * empty.
 */
#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"

#include <sstream>

namespace qv {

namespace {

// The text fields and their archive keys, in the order written.
const std::pair<const char*, std::string CommandParameter::*> kParameterTextFields[] = {
    {"authString", &CommandParameter::authString},
    {"pathName", &CommandParameter::pathName},
    {"localFileName", &CommandParameter::localFileName},
    {"remoteFileName", &CommandParameter::remoteFileName},
    {"displayName", &CommandParameter::displayName},
};

}  // namespace

std::string CommandParameter::realLocalFileName() const { return Path::rebasedOnTemporaryDirectory(localFileName); }

std::string optionText(const CommandOptions& options, const std::string& key) {
    if (!options) return {};
    const auto found = options->find(key);
    return found == options->end() ? std::string() : found->second.toString();
}

// The qualifier is needed: inside the class the member's name hides the free function, and an
// unqualified call with two arguments would not compile.
std::string CommandParameter::optionText(const std::string& key) const { return qv::optionText(cmdOption, key); }

std::shared_ptr<CommandParameter> CommandParameter::copy() const { return std::make_shared<CommandParameter>(*this); }

std::string CommandParameter::description() const {
    std::ostringstream out;
    out << "<CommandParameter";
    for (const auto& [key, member] : kParameterTextFields) out << ' ' << key << "=\"" << this->*member << '"';
    // These three appear by size only, so an empty buffer reads "0 bytes" and a null one "nil".
    out << " memoryData=" << (memoryData ? std::to_string(memoryData->size()) + " bytes" : "nil")
        << " fileInfo=" << (fileInfo ? std::to_string(fileInfo->size()) + " records" : "nil")
        << " cmdOption=" << (cmdOption ? std::to_string(cmdOption->size()) + " keys" : "nil") << '>';
    return out.str();
}

std::string CommandParameter::archiveClassName() const { return std::string(CloudArchive::kCommandParameter); }

void CommandParameter::encodeFields(pf::Value::Dictionary& fields) const {
    for (const auto& [key, member] : kParameterTextFields) {
        // An empty text writes no key. initWithCoder turns a missing key back into "", so nothing
        // is lost.
        if (!(this->*member).empty()) fields[key] = this->*member;
    }
    if (memoryData) fields["memoryData"] = *memoryData;
    if (fileInfo) {
        pf::Value::Array records;
        for (const auto& record : *fileInfo) {
            // Null records are skipped, so the list read back can be shorter than the one written.
            if (record) records.push_back(record->archived());
        }
        fields["fileInfo"] = std::move(records);
    }
    if (cmdOption) fields["cmdOption"] = *cmdOption;
}

// Called before initWithCoder, this spares the copy of the bytes made there. The parameter set
// then comes back with a null memoryData, and the caller has to attach the returned buffer itself.
std::shared_ptr<pf::Bytes> CommandParameter::takeMemoryData(pf::Value& archived) {
    auto* fields = archived.asDictionary();
    // The default iterator only gives the expression a type; it is not compared or used when there
    // is no dictionary.
    const auto found = fields ? fields->find("memoryData") : pf::Value::Dictionary::iterator();
    pf::Bytes* bytes = fields && found != fields->end() ? found->second.asBytes() : nullptr;
    if (!bytes) return nullptr;
    // The move has to come before the erase, which destroys the value that owns the bytes.
    auto taken = std::make_shared<pf::Bytes>(std::move(*bytes));
    fields->erase(found);
    return taken;
}

std::shared_ptr<CommandParameter> CommandParameter::initWithCoder(const pf::Value& archived) {
    const auto* fields = CloudArchive::fieldsOf(archived, CloudArchive::kCommandParameter);
    if (!fields) return nullptr;
    auto parameter = std::make_shared<CommandParameter>();
    for (const auto& [key, member] : kParameterTextFields) (*parameter).*member = CloudArchive::text(*fields, key).value_or("");
    if (const auto* bytes = CloudArchive::value(*fields, "memoryData").asBytes()) {
        parameter->memoryData = std::make_shared<pf::Bytes>(*bytes);
    }
    if (const auto* records = CloudArchive::value(*fields, "fileInfo").asArray()) {
        parameter->fileInfo = std::make_shared<FileInfoList>();
        for (const auto& stored : *records) {
            // An entry that cannot be read as a record is dropped, and the rest of the list is
            // kept.
            if (auto record = fileInformation::initWithCoder(stored)) parameter->fileInfo->push_back(std::move(record));
        }
    }
    if (const auto* options = CloudArchive::value(*fields, "cmdOption").asDictionary()) {
        parameter->cmdOption = std::make_shared<pf::Value::Dictionary>(*options);
    }
    return parameter;
}

}  // namespace qv
