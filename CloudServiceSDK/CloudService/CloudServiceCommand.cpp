/*
 * Archives a command to a keyed dictionary and rebuilds it, stores such archives as files, and
 * copies offline content out without its head. Two tables of member pointers drive encoding,
 * decoding, copying and description, so a field added to a table takes part in all four, while the
 * other members are handled by name in each place. encodeFields and initWithCoder must agree on
 * the keys. Both piecewise copies share one write loop, copyPieces, and differ in how they fetch
 * the next piece.
 */
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"

#include "CloudServiceSDK/CloudService/BriefCaseCopies.h"
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/WriteBatch.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace qv {

namespace {

// The integer fields and their archive keys, in the order written.
const std::pair<const char*, int64_t CloudServiceCommand::*> kIntegerFields[] = {
    {"commandType", &CloudServiceCommand::commandType}, {"retryCnt", &CloudServiceCommand::retryCnt},
    {"commandRes", &CloudServiceCommand::commandRes},   {"userInfo", &CloudServiceCommand::userInfo},
    {"postOrPut", &CloudServiceCommand::postOrPut},     {"executeMode", &CloudServiceCommand::executeMode},
    {"uploadedSize", &CloudServiceCommand::uploadedSize},
};

// encodeFields leaves an empty text out and initWithCoder reads a missing one as empty, so the
// archive does not tell the two apart.
const std::pair<const char*, std::string CloudServiceCommand::*> kCommandTextFields[] = {
    {"applicationType", &CloudServiceCommand::applicationType},
    {"localpath", &CloudServiceCommand::localpath},
    {"commandRestringWhenErr", &CloudServiceCommand::commandRestringWhenErr},
};

// The error travels as a plain dictionary of its parts, not as an object of its own class.
pf::Value archivedError(const pf::Error& error) {
    pf::Value::Dictionary fields = {{"domain", error.domain}, {"code", error.code}, {"message", error.message}};
    // Without userInfo the key is left out, and decodedError then leaves the pointer null.
    if (error.userInfo) fields["userInfo"] = *error.userInfo;
    return pf::Value(std::move(fields));
}

// Gives no error for a value that is not a dictionary, which covers a command archived without
// one, and for a dictionary that carries a class name, since archivedError writes a plain one.
std::optional<pf::Error> decodedError(const pf::Value& archived) {
    const auto* fields = archived.asDictionary();
    if (!fields || !pf::KeyedArchive::classNameOf(archived).empty()) return std::nullopt;
    pf::Error error;
    error.domain = CloudArchive::text(*fields, "domain").value_or("");
    error.code = CloudArchive::integer(*fields, "code");
    error.message = CloudArchive::text(*fields, "message").value_or("");
    if (const auto& info = CloudArchive::value(*fields, "userInfo"); !info.isNull()) {
        error.userInfo = std::make_shared<const pf::Value>(info);
    }
    return error;
}

std::shared_ptr<CommandParameter> decodedParameter(const pf::Value::Dictionary& fields, const char* key) {
    return CommandParameter::initWithCoder(CloudArchive::value(fields, key));
}

// The bytes of an archived command's input, moved out of the archive (which is left without them).
std::shared_ptr<pf::Bytes> takeInputMemoryData(pf::Value& archived) {
    auto* fields = archived.asDictionary();
    // The default iterator is a mere placeholder for the case without fields; the next line tests
    // `fields` first, so it is never compared or dereferenced.
    const auto input = fields ? fields->find("inputParameter") : pf::Value::Dictionary::iterator();
    return fields && input != fields->end() ? CommandParameter::takeMemoryData(input->second) : nullptr;
}

// Reads the next piece of an offline copy's content into `piece` (reusing its storage; empty at
// the end); false on a read error.
using PieceReader = std::function<bool(pf::Bytes& piece)>;

// Writes the pieces to the destination (replacing it) until a piece is empty. The destination is
// opened at the first piece and stays open to the end; it is closed on every way out.
template <class Position>
int64_t copyPieces(const PieceReader& readPiece, const std::string& destination, Position* position,
                   const std::atomic<bool>* stop) {
    std::ofstream out;
    // The call has to come before open, because a file buffer may ignore it once the file is open.
    out.rdbuf()->pubsetbuf(nullptr, 0);  // each piece is written as it is
    pf::Bytes piece;
    // With 600000 bytes of content the pieces are 262144, 262144 and 75712 bytes; the fourth read
    // comes back empty and ends the loop.
    while (true) {
        if (!readPiece(piece)) return 0;
        if (piece.empty()) break;
        // Counts bytes read, not bytes written: it moves on before the write, so it can be ahead
        // of the destination when the write fails.
        if (position) *position += piece.size();
        // Opening truncates, so waiting for the first piece keeps an existing destination intact
        // when the very first read fails.
        if (!out.is_open()) out.open(destination, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        if (!out) return 0;
        // Looked at after the write, so a stop set beforehand still lets one piece through. What
        // was written stays in the destination; a caller must take 0 as incomplete.
        if (stop && stop->load()) return 0;
    }
    // No piece arrived, so the destination was neither created nor truncated, and the copy counts
    // as done.
    if (!out.is_open()) return 1;
    // Closing can itself fail and then sets the stream's fail state, which is why the result is
    // taken after it.
    out.close();
    return out ? 1 : 0;
}

// One readable byte is enough here: the full head length is not checked, just as the stream
// version accepts a short head.
bool hasHead(const std::string& copyPath) {
    const auto head = pf::FileUtil::readRange(copyPath, 0, CloudServiceCommand::kOfflineHeadBytes);
    return head && !head->empty();
}

}  // namespace

// After this call both the input set and its options exist, so the setters can dereference
// cmdOption directly. An input set that copy() has already shared is changed for every command
// holding it.
CommandParameter& CloudServiceCommand::inputForOptions() {
    if (!inputParameter) inputParameter = std::make_shared<CommandParameter>();
    if (!inputParameter->cmdOption) inputParameter->cmdOption = std::make_shared<pf::Value::Dictionary>();
    return *inputParameter;
}

void CloudServiceCommand::setInputOptionValue(const std::string& value, const std::string& key) {
    // Tested before inputForOptions, so that an ignored call does not create an input set that
    // would then be archived.
    if (value.empty() || key.empty()) return;
    (*inputForOptions().cmdOption)[key] = value;
}

void CloudServiceCommand::setInputOptionObject(const pf::Value& value, const std::string& key) {
    if (value.isNull() || key.empty()) return;
    (*inputForOptions().cmdOption)[key] = value;
}

CommandParameter& CloudServiceCommand::input() {
    // Creates the set alone; cmdOption may still be null, unlike after inputForOptions.
    if (!inputParameter) inputParameter = std::make_shared<CommandParameter>();
    return *inputParameter;
}

CommandParameter& CloudServiceCommand::output() {
    // Creating the set has an effect beyond this call: encodeFields then writes an
    // outputParameter, and sameAnswer compares the archived set instead of a null value.
    if (!outputParameter) outputParameter = std::make_shared<CommandParameter>();
    return *outputParameter;
}

std::string CloudServiceCommand::newFilePath(bool batch) {
    const std::string category = batch ? Path::keepCategory("command") + "/cmd" : "cmd";
    return Path::fullPathOfTempFile(Path::randomName() + ".cmd", category);
}

// The chosen path is only returned, not stored in localpath; the caller has to set localpath
// before write2FileLocalPath can rewrite the same file.
std::optional<std::string> CloudServiceCommand::write2File(bool batch) const {
    const std::string path = newFilePath(batch);
    // The upload queue's commands are durable; answers kept for the download history a cache.
    const auto durability = batch ? pf::FileUtil::Durability::durable : pf::FileUtil::Durability::crashSafe;
    if (path.empty() || !CloudArchive::writeFile(path, archived(), durability)) return std::nullopt;
    return path;
}

bool CloudServiceCommand::write2FileLocalPath(pf::FileUtil::Durability durability) const {
    if (localpath.empty()) return false;
    // localpath is itself among the archived fields, so a command read back from this file knows
    // where to rewrite itself.
    return CloudArchive::writeFile(localpath, archived(), durability);
}

std::optional<std::string> CloudServiceCommand::write2FileFromOffLine(const std::string& serverPath, pf::WriteBatch* batch) {
    // The marks are set before the command is archived. They stay on the records in memory even
    // when a later step returns nothing, and copies that share the output set see them too.
    if (outputParameter && outputParameter->fileInfo) {
        for (const auto& record : *outputParameter->fileInfo) {
            if (record) record->isOffLineMode = true;
        }
    }
    const auto path = Path::getOffLineLocalPath(serverPath, "cmd");
    if (!path) return std::nullopt;
    if (batch != nullptr) {
        // Beside its copy, whose folder the download made: written by the batch's commit, after
        // the copy is on disk.
        pf::Bytes record = CloudArchive::encode(archived());
        // An empty encoding counts as failure and must not reach the batch, which would otherwise
        // be given a record without content.
        if (record.empty()) return std::nullopt;
        batch->addRecord(*path, std::move(record));
        // The path returned here names a file that the batch has still to write, so it cannot be
        // read back until the commit.
        return path;
    }
    // Everything before the last slash: "/a/b/x.cmd" gives "/a/b".
    const std::string folder = path->substr(0, path->rfind('/'));
    if (!Path::fileExistsAtPath(folder) && !pf::FileUtil::createDirectories(folder)) return std::nullopt;
    // A stored listing: crash-safe, the next walk lists the folder again. One that holds the
    // same answer (a new command of its own aside) is left alone, so that an update check that
    // found nothing changed rewrites nothing.
    if (const auto stored = read2Cmd(*path); stored && sameAnswer(*stored)) return path;
    if (!CloudArchive::writeFile(*path, archived(), pf::FileUtil::Durability::crashSafe)) return std::nullopt;
    return path;
}

// Compares the outputs by their archived form, so separate but equal sets match. A missing output
// becomes a null value, which makes two commands without output equal if their results are.
bool CloudServiceCommand::sameAnswer(const CloudServiceCommand& other) const {
    const auto answer = [](const CloudServiceCommand& command) {
        return command.outputParameter ? command.outputParameter->archived() : pf::Value();
    };
    return commandRes == other.commandRes && answer(*this) == answer(other);
}

std::shared_ptr<CloudServiceCommand> CloudServiceCommand::read2Cmd(const std::string& path) {
    auto root = CloudArchive::readFile(path);
    if (!root) return nullptr;
    // A queued upload's bytes (a photo: megabytes) are moved into the command, not copied.
    auto memoryData = takeInputMemoryData(*root);
    auto command = initWithCoder(*root);
    // The input was decoded without these bytes, so they are put back here; if no input set was
    // decoded, they are dropped.
    if (command && command->inputParameter && memoryData) command->inputParameter->memoryData = std::move(memoryData);
    return command;
}

std::shared_ptr<CloudServiceCommand> CloudServiceCommand::read2CmdFromOffLine(const std::string& serverPath) {
    const auto path = Path::getOffLineLocalPath(serverPath, "cmd");
    return path ? read2Cmd(*path) : nullptr;
}

void CloudServiceCommand::deleteFileForOffLine(const std::string& serverPath) {
    // The copy and its command file are handled separately, so one that is missing or has no valid
    // path does not keep the other from being deleted.
    for (const auto& path : {Path::getOffLineLocalPath(serverPath), Path::getOffLineLocalPath(serverPath, "cmd")}) {
        if (path && Path::fileExistsAtPath(*path)) Path::deleteFile(*path);
    }
}

std::optional<std::string> CloudServiceCommand::offlineCopyPath(const std::string& serverPath, bool isBriefCaseFile) {
    return isBriefCaseFile ? BriefCaseCopies::readPath(serverPath) : Path::getOffLineLocalPath(serverPath);
}

std::optional<pf::Bytes> CloudServiceCommand::read2CmdFromOffLineFile(const std::string& serverPath,
                                                                      bool isBriefCaseFile) {
    const auto path = offlineCopyPath(serverPath, isBriefCaseFile);
    if (!path) return std::nullopt;
    auto content = pf::FileUtil::read(*path);
    // A copy of exactly 100 bytes passes and gives empty content, 99 bytes give nothing, and 350
    // bytes give the last 250.
    if (!content || content->size() < kOfflineHeadBytes) return std::nullopt;
    content->erase(content->begin(), content->begin() + kOfflineHeadBytes);
    return content;
}

int64_t CloudServiceCommand::read2CmdFromOffLineFile(const std::string& serverPath, const std::string& localFilePath,
                                                     std::atomic<uint64_t>* readingIndex,
                                                     const std::atomic<bool>* isFinish,
                                                     bool isBriefCaseFile) {
    const auto path = offlineCopyPath(serverPath, isBriefCaseFile);
    if (!path || !Path::fileExistsAtPath(*path)) return 0;
    // Unbuffered: the pieces go straight from the file into the piece buffer.
    std::ifstream stream;
    // Set before open for the same reason as in copyPieces.
    stream.rdbuf()->pubsetbuf(nullptr, 0);
    stream.open(*path, std::ios::binary);
    pf::Bytes head(kOfflineHeadBytes);
    stream.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // A failed open also ends here, since nothing is read. A copy shorter than the head passes
    // with its few bytes, and the first piece then comes back empty.
    if (stream.bad() || stream.gcount() == 0) return 0;
    // The head is counted up front and copyPieces adds each piece, so a copy with 600000 bytes of
    // content ends at 600100.
    if (readingIndex) *readingIndex = kOfflineHeadBytes;
    const PieceReader readPiece = [&stream](pf::Bytes& piece) {
        // Back to full size each time, because the previous read may have shrunk the piece to what
        // it got.
        piece.resize(kOfflineCopyPieceBytes);
        stream.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        // Only bad() means failure. A short last piece sets the end and fail states, which is
        // normal; the read after it gets 0 bytes and so yields the empty piece that ends the copy.
        if (stream.bad()) return false;
        piece.resize(static_cast<size_t>(stream.gcount()));
        return true;
    };
    return copyPieces(readPiece, localFilePath, readingIndex, isFinish);
}

int64_t CloudServiceCommand::read2CmdFromOffLineFile2(const std::string& serverPath,
                                                      const std::string& localFilePath) {
    const auto path = offlineCopyPath(serverPath, false);
    if (!path || !Path::fileExistsAtPath(*path) || !hasHead(*path)) return 0;
    // Both the place of the next read and the position that copyPieces advances: for 600000 bytes
    // of content it goes 100, 262244, 524388, 600100. Without handing its address over, the first
    // piece would be read again and again.
    uint64_t offset = kOfflineHeadBytes;
    // Each piece opens the copy afresh: a copy that disappears meanwhile ends the copy with 0.
    const PieceReader readPiece = [&](pf::Bytes& piece) {
        return pf::FileUtil::readRangeInto(*path, offset, kOfflineCopyPieceBytes, piece);
    };
    return copyPieces(readPiece, localFilePath, &offset, nullptr);
}

// Progress, task and lastExecuteTime are not taken over and start at their defaults. localpath is,
// so write2FileLocalPath on the copy rewrites the original's file.
std::shared_ptr<CloudServiceCommand> CloudServiceCommand::copy() const {
    auto command = std::make_shared<CloudServiceCommand>();
    command->commandId = commandId;
    for (const auto& [key, member] : kIntegerFields) (*command).*member = this->*member;
    for (const auto& [key, member] : kCommandTextFields) (*command).*member = this->*member;
    // The pointers are copied, not the sets: an option set through one command shows in the other.
    command->inputParameter = inputParameter;
    command->outputParameter = outputParameter;
    command->commandErr = commandErr;
    command->userInfoObj = userInfoObj;
    return command;
}

std::string CloudServiceCommand::description() const {
    std::ostringstream out;
    out << "<CloudServiceCommand commandId=" << commandId;
    for (const auto& [key, member] : kIntegerFields) out << ' ' << key << '=' << this->*member;
    for (const auto& [key, member] : kCommandTextFields) out << ' ' << key << "=\"" << this->*member << '"';
    out << " commandErr=" << (commandErr ? commandErr->domain + " " + std::to_string(commandErr->code) : "nil");
    out << " input=" << (inputParameter ? inputParameter->description() : "nil");
    out << " output=" << (outputParameter ? outputParameter->description() : "nil") << '>';
    return out.str();
}

// initWithCoder asks for this same class name and returns nullptr for another, so the two must
// stay the same.
std::string CloudServiceCommand::archiveClassName() const { return std::string(CloudArchive::kCloudServiceCommand); }

// Integers are written even when 0, whereas empty texts, missing sets, a missing error and a null
// userInfoObj leave no key behind.
void CloudServiceCommand::encodeFields(pf::Value::Dictionary& fields) const {
    fields["commandId"] = commandId;
    for (const auto& [key, member] : kIntegerFields) fields[key] = this->*member;
    for (const auto& [key, member] : kCommandTextFields) {
        if (!(this->*member).empty()) fields[key] = this->*member;
    }
    if (inputParameter) fields["inputParameter"] = inputParameter->archived();
    if (outputParameter) fields["outputParameter"] = outputParameter->archived();
    if (commandErr) fields["commandErr"] = archivedError(*commandErr);
    if (!userInfoObj.isNull()) fields["userInfoObj"] = userInfoObj;
}

std::shared_ptr<CloudServiceCommand> CloudServiceCommand::initWithCoder(const pf::Value& archived) {
    const auto* fields = CloudArchive::fieldsOf(archived, CloudArchive::kCloudServiceCommand);
    if (!fields) return nullptr;
    auto command = std::make_shared<CloudServiceCommand>();
    // Differs from the member's default of true, to which a copy() of this command returns.
    command->isCanUseCache = false;
    command->commandId = static_cast<uint64_t>(CloudArchive::integer(*fields, "commandId"));
    for (const auto& [key, member] : kIntegerFields) (*command).*member = CloudArchive::integer(*fields, key);
    for (const auto& [key, member] : kCommandTextFields) (*command).*member = CloudArchive::text(*fields, key).value_or("");
    command->inputParameter = decodedParameter(*fields, "inputParameter");
    command->outputParameter = decodedParameter(*fields, "outputParameter");
    command->commandErr = decodedError(CloudArchive::value(*fields, "commandErr"));
    command->userInfoObj = CloudArchive::value(*fields, "userInfoObj");
    return command;
}

}  // namespace qv
