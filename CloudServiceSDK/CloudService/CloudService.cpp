/*
 * Commands from callers, the operation queue and the batch worker meet in the one-argument
 * doCommand, where dispatch picks an operation that checks the status, calls the storage adaptor
 * and leaves the outcome in the command. Plain storage calls go through runSignedIn, which copies
 * result and error; uploads and downloads go through runTransfer and fill in the command
 * themselves. An operation refused because of the status leaves the command's result as it was.
 * The batch worker calls back into this object through lambdas that do not own it, so it has to
 * end before the service does.
 */
#include "CloudServiceSDK/CloudService/CloudService.h"

#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/DownloadOperation.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/ListingDigest.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "CloudServiceSDK/CloudService/CloudServiceError.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/RetryStop.h"
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/UploadDigests.h"
#include "CloudServiceSDK/CloudService/UploadRequest.h"
#include "common/TextHelpers.h"
#include "platform/net/Reachability.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/OperationQueue.h"

#include <utility>

namespace qv {

namespace {

// Set while a command runs again after a re-login on this thread: a rerun never reruns.
thread_local bool inRerun = false;

// Creates the output options on first use and returns a reference to the command's own pointer, so
// callers can dereference it at once and what the storage writes there reaches the command.
CommandOptions& outputOptions(CloudServiceCommand& command) {
    auto& options = command.output().cmdOption;
    if (!options) options = std::make_shared<pf::Value::Dictionary>();
    return options;
}

// An empty option text gives 0 without a conversion.
int64_t optionInteger(CloudServiceCommand& command, const std::string& key) {
    const std::string text = command.input().optionText(key);
    return text.empty() ? 0 : pf::Value(text).toInteger();
}

// The states in which login, logout, changePassword, regist and unregist return before they touch
// storage_, which is null under kNoAdaptor. Despite the name, kConnectFailed can be left again:
// connect() accepts it and tries anew.
bool signedOutForGood(int32_t status) {
    return status == CloudService::kNoAdaptor || status == CloudService::kConnectFailed;
}

}  // namespace

// status_ is declared before storage_ and so is initialised first: it tests the argument before
// the move empties it.
CloudService::CloudService(std::shared_ptr<StorageServiceAdaptor> storage)
    : status_(storage ? kSignedOut : kNoAdaptor), storage_(std::move(storage)) {
    RequestWait::setCancelPressed(false);
    asyncQueue_ = std::make_unique<pf::OperationQueue>("CloudService");
    asyncQueue_->setMaxConcurrentOperationCount(kMaxConcurrentOperations);
    historyBuffer_ = std::make_shared<HistoryBuffer>();
    batchQueue_ = std::make_unique<BatchQueue>(historyBuffer_);
    cacheDataFilePath_ = batchQueue_->cacheDataFilePath();
    commandDataFilePath_ = batchQueue_->commandDataFilePath();
    BatchThread::Service worker;
    // The call is virtual, so a replayed command runs through a subclass's doCommand on the
    // worker's side.
    worker.doCommand = [this](const std::shared_ptr<CloudServiceCommand>& command) { doCommand(command); };
    worker.stopBatch = [this] { stopBatch(); };
    worker.convertToDefaultUploadSet = [this](CloudServiceCommand& command) { convertToDefaultUploadSet(command); };
    worker.batchFinished = [this] {
        if (!didBatchFinishSelector) return;
        // Not waited for: the worker goes on.
        pf::DispatchQueue::main()->async([weak = std::weak_ptr<CloudServiceDelegate>(delegate())] {
            // The delegate is held weakly while the block waits its turn; one destroyed in the
            // meantime is skipped instead of being kept alive by the queue.
            if (auto receiver = weak.lock()) receiver->requestBatchFinished({});
        });
    };
    batch_ = std::make_unique<BatchThread>(*batchQueue_, std::move(worker));
    batchStopFlag_ = batch_->stopFlag();
}

CloudService::~CloudService() {
    finishBatchWorker();
    endQueuedCommands();
    reachabilityObserver_.reset();
    if (hostReach_) hostReach_->stopNotifier();
}

void CloudService::setDelegate(std::weak_ptr<CloudServiceDelegate> delegate) {
    std::lock_guard guard(delegateLock_);
    delegate_ = std::move(delegate);
}

// The caller gets a strong reference, so the delegate cannot go away in the middle of a call; null
// means none was set or it is gone. The lock is needed because setDelegate may replace the weak
// pointer on another thread.
std::shared_ptr<CloudServiceDelegate> CloudService::delegate() const {
    std::lock_guard guard(delegateLock_);
    return delegate_.lock();
}

void CloudService::finishQueuedCommands() { asyncQueue_->waitUntilAllOperationsAreFinished(); }

std::stop_token CloudService::queuedCommandsStop() {
    std::lock_guard guard(queuedCommandsStopLock_);
    return queuedCommandsStop_.get_token();
}

void CloudService::endQueuedCommands() {
    std::stop_source ending;
    {
        std::lock_guard guard(queuedCommandsStopLock_);
        // The swap under the lock divides the commands: those queued before hold tokens of the old
        // source, those queued after get tokens of the new one.
        ending = std::exchange(queuedCommandsStop_, std::stop_source());
    }
    // Requested outside the lock because std::stop_source runs registered callbacks on this thread
    // during the call; one that asked for a new token would otherwise block on the same mutex.
    ending.request_stop();
    finishQueuedCommands();
}

void CloudService::finishBackgroundWork() {
    // Ends the worker but keeps the object, unlike finishBatchWorker(): a command run later still
    // passes through startBatch(), which calls batch_.
    batch_->finish();
    finishQueuedCommands();
    reachabilityObserver_.reset();
    if (hostReach_) hostReach_->stopNotifier();
    // Comes last, so that queue changes made by the worker's last command and by the queued
    // commands are still written.
    batchQueue_->finishWriting();
}

// ---- running commands

void CloudService::doCommand(int64_t runMode, const std::shared_ptr<CloudServiceCommand>& command) {
    // Kept in the command because the one-argument doCommand reads it at its end to decide whether
    // requestFinished is called.
    command->executeMode = runMode;
    switch (runMode) {
        case kRunNow:
            doCommand(command);
            return;
        case kRunQueued:
            // The token is taken here, when the command is queued, not when it starts. A command
            // still waiting when endQueuedCommands() swaps the source would otherwise pick up the
            // new token and wait out its retries.
            asyncQueue_->addOperation([this, command, stop = queuedCommandsStop()] {
                // Each queued command sets its own token, which replaces the one an earlier
                // command may have left on the same thread.
                RetryStop::setForThisThread(stop);
                doCommand(command);
            });
            return;
        // kRunBatch arrives here, and so does any other value that is not 1 or 2.
        default:
            addCommand(command);
            return;
    }
}

void CloudService::doCommand(const std::shared_ptr<CloudServiceCommand>& command) {
    if (!CurrentNetworkStatus::reachable()) {
        command->commandErr = CloudServiceError::make(CloudServiceError::kNoNetwork);
        command->commandRes = ResultCode::kNoNetwork;
        return;
    }
    // The pieces of an upload run here stop with this service's batch, not another's.
    const BatchThread::StopFlagScope stopScope(batchStopFlag_.get());
    // Comes with every command that finds the network up, so a batch held back by a lost
    // connection starts again with the next command, without a timer of its own.
    startBatch();
    dispatch(command);
    if (CloudServiceError::is(command->commandErr, CloudServiceError::kReloginRequested)) rerunAfterRelogin(command);
    if (command->executeMode != kRunNow) callRequestFinished(command);
}

void CloudService::dispatch(const std::shared_ptr<CloudServiceCommand>& command) {
    CloudServiceCommand& c = *command;
    switch (c.commandType) {
        case CloudServiceCommand::kConnect: return connect(c);
        case CloudServiceCommand::kLogin: return login(c);
        case CloudServiceCommand::kLogout: return logout(c);
        case CloudServiceCommand::kCd: return cd(c);
        case CloudServiceCommand::kLs: return ls(c);
        case CloudServiceCommand::kMkdir: return mkdir(c);
        case CloudServiceCommand::kPut: return upload(c);
        case CloudServiceCommand::kGet: return get(c);
        case CloudServiceCommand::kRm: return rm(c);
        case CloudServiceCommand::kCp: return cp(c);
        case CloudServiceCommand::kMv: return mv(c);
        case CloudServiceCommand::kChmod: return chmod(c);
        case CloudServiceCommand::kChangePassword: return changePassword(c);
        case CloudServiceCommand::kPublish: return publish(c);
        case CloudServiceCommand::kSearch: return search(c);
        case CloudServiceCommand::kNetPrint: return netPrint(c);
        case CloudServiceCommand::kChangeFolderName: return changeFolderName(c);
        case CloudServiceCommand::kUpdateFolderTime: return updateTime(c);
        case CloudServiceCommand::kRegToken: return regist(c);
        case CloudServiceCommand::kDeleteToken: return unregist(c);
        default: return;  // an unknown type runs nothing
    }
}

// A memory upload whose target is gone goes once more as a POST to its "for_post_" path.
void CloudService::upload(CloudServiceCommand& command) {
    CommandParameter& in = command.input();
    // A file upload ends with its first result; the second attempt below is for memory uploads
    // alone.
    if (!in.localFileName.empty()) return putByFile(command);
    putByMemory(command);
    // Any result but kGone, success included, is final and leaves the options untouched.
    if (command.commandRes != ResultCode::kGone) return;
    if (!in.cmdOption) in.cmdOption = std::make_shared<pf::Value::Dictionary>();
    auto& options = *in.cmdOption;
    // The caller names where a gone file is made anew; without a name it is made where it was.
    const auto forPostPath = options.find("for_post_remoteFileName");
    if (forPostPath != options.end() && !forPostPath->second.toString().empty()) {
        in.remoteFileName = forPostPath->second.toString();
    } else {
        // The original target is recorded under the option, so the second request finds a name
        // there in both cases.
        options["for_post_remoteFileName"] = pf::Value(in.remoteFileName);
    }
    // The second request takes its own values for these keys or none: with "for_post_owner" set,
    // "owner" becomes that value; without it, "owner" is removed, so what described the old target
    // is not sent along. The options are shared, so the edits remain in the command afterwards.
    for (const char* key : {"creationdate", "owner", "ownername"}) {
        auto found = options.find(std::string("for_post_") + key);
        if (found == options.end()) {
            options.erase(key);
        } else {
            options[key] = found->second;
        }
    }
    // With the option gone, accessTime() answers the current time for this command.
    options.erase("timestamp");
    command.postOrPut = 1;
    putByMemory(command);
}

void CloudService::rerunAfterRelogin(const std::shared_ptr<CloudServiceCommand>& command) {
    // If the rerun itself ends with kReloginRequested, it comes back here with inRerun set and
    // returns at once, which leaves that error in the command and stops the recursion. The flag is
    // per thread, so commands on other threads can still sign in again.
    if (inRerun || storage_->relogin() != ResultCode::kSuccess) return;
    // takeResult() copies whatever error the storage holds, so the old request to sign in again is
    // cleared before the rerun can pick it up.
    storage_->setStorageDetailErr(std::nullopt);
    inRerun = true;
    doCommand(command);
    inRerun = false;
}

void CloudService::callRequestFinished(const std::shared_ptr<CloudServiceCommand>& command) {
    if (!didFinishSelector) return;
    auto receiver = delegate();
    if (!receiver) return;
    // Waiting for the block is what allows it to capture `receiver` and `command` by reference; an
    // asynchronous call would outlive both.
    pf::DispatchQueue::main()->sync([&] { receiver->requestFinished(command); });
}

// Must follow the storage call, since the detail error is read from the adaptor here. Where the
// call is written as the argument, as in regist(), it is evaluated before this body runs, so the
// order holds there too.
void CloudService::takeResult(CloudServiceCommand& command, int64_t result) const {
    command.commandErr = storage_->storageDetailErr();
    command.commandRes = result;
}

// ---- operations before the sign-in

void CloudService::connect(CloudServiceCommand& command) {
    const int32_t now = status();
    if (now == kNoAdaptor) return;
    // These states already have a connection, so success is reported without a storage call and
    // the status stays. kSignInFailed is among them: after a refused login, a new login can follow
    // without connecting again.
    if (now == kConnected || now == kSignedIn || now == kBusy || now == kSignInFailed) {
        command.commandRes = ResultCode::kSuccess;
        return;
    }
    setStatus(kConnecting);
    const int64_t result = storage_->connect();
    setStatus(result == ResultCode::kSuccess ? kConnected : kConnectFailed);
    takeResult(command, result);
}

void CloudService::login(CloudServiceCommand& command) {
    const int32_t now = status();
    if (signedOutForGood(now)) return;
    if (now == kSignedIn || now == kBusy) {
        // Success without looking at the credentials handed in; the "isAlreadyLogin" option lets
        // the caller tell this from a fresh sign-in.
        command.commandRes = ResultCode::kSuccess;
        (*outputOptions(command))["isAlreadyLogin"] = pf::Value("1");
        return;
    }
    setStatus(kSigningIn);
    CommandParameter& in = command.input();
    const int64_t result = storage_->login(in.authString, *outputOptions(command), in.cmdOption);
    setStatus(result == ResultCode::kSuccess ? kSignedIn : kSignInFailed);
    takeResult(command, result);
}

void CloudService::logout(CloudServiceCommand& command) {
    if (signedOutForGood(status())) return;
    // Set before the storage call and whatever it returns: a failed logout is reported in
    // commandRes but does not bring the signed-in state back.
    setStatus(kSignedOut);
    command.commandRes = storage_->logout();
}

void CloudService::changePassword(CloudServiceCommand& command) {
    if (signedOutForGood(status())) return;
    CommandParameter& in = command.input();
    // The caller's option decides, not status(). Without it the status is left alone, so a
    // password change made before the sign-in, say from kConnected, does not turn the session into
    // a signed-in one.
    const bool signedIn = in.optionText("isLoginSuccess") == "1";
    if (signedIn) setStatus(kBusy);
    const int64_t result = storage_->changePassword(in.authString, *outputOptions(command), in.cmdOption);
    if (signedIn && result == ResultCode::kSuccess) setStatus(kSignedIn);
    takeResult(command, result);
}

void CloudService::regist(CloudServiceCommand& command) {
    // No sign-in is needed for this or for unregist(), and neither changes the status.
    if (signedOutForGood(status())) return;
    CommandParameter& in = command.input();
    takeResult(command, storage_->regist(in.authString, in.cmdOption));
}

void CloudService::unregist(CloudServiceCommand& command) {
    if (signedOutForGood(status())) return;
    CommandParameter& in = command.input();
    takeResult(command, storage_->unregist(in.authString, in.cmdOption));
}

// ---- operations of a signed-in account: 53 while running, 3 after

bool CloudService::allowsSignedInOperation() const {
    // Read once, because two reads could miss both states: kBusy at the first comparison, changed
    // to kSignedIn by another thread before the second. kBusy is accepted since commands may run
    // side by side; refusing it would let one running command turn away the others.
    const int32_t now = status();
    return now == kSignedIn || now == kBusy;
}

// Hands the input parameters to `call`, which returns the storage's result code. When the status
// forbids the operation, `call` is not run at all.
template <class Call>
void CloudService::runSignedIn(CloudServiceCommand& command, Call call) {
    if (!allowsSignedInOperation()) return;
    setStatus(kBusy);
    const int64_t result = call(command.input());
    // Follows failures as well as successes. With two commands side by side, the first to end sets
    // kSignedIn while the other still runs, so this status does not mean that the account is idle.
    setStatus(kSignedIn);
    takeResult(command, result);
}

void CloudService::cd(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) { return storage_->cd(in.pathName); });
}

void CloudService::ls(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) {
        CommandParameter& out = command.output();
        if (!out.fileInfo) out.fileInfo = std::make_shared<FileInfoList>();
        ListingDigest digest;
        // The digest travels both ways: the caller's known digest goes in, and the received digest
        // and the unchanged flag come back through the output, whatever the result code is.
        digest.known = in.answerDigest;
        const int64_t result = storage_->ls(in.pathName, *out.fileInfo, in.cmdOption, &digest);
        out.answerDigest = std::move(digest.received);
        out.answerUnchanged = digest.unchanged;
        return result;
    });
}

void CloudService::search(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) {
        // A reference to the command's own pointer, so a list created here is the one the caller
        // finds; a list already in place is reused.
        auto& records = command.output().fileInfo;
        if (!records) records = std::make_shared<FileInfoList>();
        return storage_->search(in.pathName, *records, in.cmdOption);
    });
}

void CloudService::mkdir(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) { return storage_->mkdir(in.pathName); });
}

void CloudService::netPrint(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) {
        std::string message, message2;
        const int64_t result =
            storage_->netPrint(in.pathName, in.optionText("password"), in.optionText("day"), message, message2);
        // An empty message sets no key, so an absent key means that the storage gave no text. The
        // messages are kept for failed calls too.
        if (!message.empty()) (*outputOptions(command))["outputMessage"] = pf::Value(message);
        if (!message2.empty()) (*outputOptions(command))["outputMessage2"] = pf::Value(message2);
        return result;
    });
}

void CloudService::rm(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) {
        return storage_->rm(in.remoteFileName, command.applicationType, in.cmdOption);
    });
}

void CloudService::cp(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) {
        // The option must be exactly "YES" to overwrite; "yes" or "1" counts as no. A missing
        // "accessFlag" is passed as 0, and any nonzero postOrPut as true.
        return storage_->cp(in.remoteFileName, in.realLocalFileName(), command.applicationType, command.postOrPut != 0,
                            optionInteger(command, "accessFlag"), in.optionText("overwrite") == "YES", in.cmdOption);
    });
}

void CloudService::mv(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) {
        return storage_->mv(in.remoteFileName, in.realLocalFileName(), command.applicationType, command.postOrPut != 0,
                            in.cmdOption);
    });
}

void CloudService::chmod(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) {
        return storage_->chmod(in.remoteFileName, command.applicationType, command.postOrPut != 0,
                               optionInteger(command, "accessFlag"));
    });
}

void CloudService::publish(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) {
        auto& data = command.output().memoryData;
        if (!data) data = std::make_shared<pf::Bytes>();
        // The buffer itself is shared with the storage, so bytes it puts there are in the
        // command's output without a copy.
        return storage_->publish(in.remoteFileName, command.applicationType, in.cmdOption, data);
    });
}

void CloudService::changeFolderName(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) {
        return storage_->change(in.remoteFileName, in.realLocalFileName(), command.applicationType,
                                command.postOrPut != 0, in.cmdOption);
    });
}

void CloudService::updateTime(CloudServiceCommand& command) {
    runSignedIn(command, [&](CommandParameter& in) {
        return storage_->update(in.remoteFileName, command.applicationType, command.postOrPut != 0, in.cmdOption);
    });
}

// ---- transfers: the operation sets the command's result and error itself

template <class Transfer>
void CloudService::runTransfer(Transfer transfer) {
    if (!allowsSignedInOperation()) return;
    setStatus(kBusy);
    transfer();
    setStatus(kSignedIn);
}

void CloudService::putByMemory(CloudServiceCommand& command) {
    runTransfer([&] { UploadOperation::putByMemory(*storage_, command); });
}

void CloudService::putByFile(CloudServiceCommand& command) {
    runTransfer([&] { UploadOperation::putByFile(*storage_, command); });
}

void CloudService::get(CloudServiceCommand& command) {
    // The count is passed as a function, so it is worked out when the download asks for it, and by
    // a subclass's override where there is one.
    const DownloadOperation::Context context{*storage_, *historyBuffer_, [this] { return getPDFFileCountUseCaChe(); }};
    runTransfer([&] { DownloadOperation::get(context, command); });
}

// ---- the batch queue and its worker

bool CloudService::batchStopped() const { return batchStopFlag_->load(); }

void CloudService::setBatchStopped(bool stopped) { batchStopFlag_->store(stopped); }

void CloudService::addCommand(const std::shared_ptr<CloudServiceCommand>& command) {
    // A command the queue did not take needs no digest.
    if (!batchQueue_->addCommand(*command)) return;
    // A queued memory upload's digest is worked out now, on another thread, rather than by the
    // worker when the upload's turn comes.
    const auto& in = command->inputParameter;
    // The order of the tests matters: `in` may be null and is checked before its fields are read,
    // and memoryData before its size. Uploads from a file and empty buffers are left out.
    const bool memoryUpload = command->commandType == CloudServiceCommand::kPut && in && in->localFileName.empty() &&
                              in->memoryData && !in->memoryData->empty();
    if (memoryUpload && UploadRequest::sendsContentDigest(command->applicationType)) {
        UploadDigests::computeAhead(command->localpath, in->memoryData);
    }
}

void CloudService::startBatch() {
    if (forceStopFlag_ || !CurrentNetworkStatus::reachable() || batchQueue_->getBatchCount() == 0) return;
    batch_->runBatch();
}

void CloudService::forceStartBatch() {
    // Has to come before startBatch(), which returns at once while the flag is set.
    forceStopFlag_ = false;
    startBatch();
    // Posted even if startBatch() found no network or an empty queue, so observers learn that the
    // user's stop is lifted, not that a run is under way.
    pf::NotificationCenter::defaultCenter().post(std::string(kBatchStarted), this);
}

void CloudService::stopBatch() {
    // Set before the worker is stopped, so a command that calls startBatch() in the meantime does
    // not start it again.
    forceStopFlag_ = true;
    batch_->stopBatch();
    pf::NotificationCenter::defaultCenter().post(std::string(kBatchStopped), this);
}

void CloudService::cancelCommand(const std::shared_ptr<TaskInfo>& entry) {
    // Stops the current run only. forceStopFlag_ stays as it is and nothing is posted, so the next
    // startBatch() goes on with the remaining entries unless the user had stopped the batch.
    batch_->stopBatch();
    batchQueue_->cancelCommand(entry);
}

int64_t CloudService::getBatchCount() const { return batchQueue_->getBatchCount(); }

std::vector<std::shared_ptr<TaskInfo>> CloudService::batchQueue() const { return batchQueue_->batchQueue(); }

void CloudService::readBatchQueueAndCommandHistory() {
    batchQueue_->readBatchQueueAndCommandHistory();
    // Calls the worker directly, without startBatch()'s tests for the user's stop, the network and
    // an empty queue.
    batch_->runBatch();
}

void CloudService::writeBatchQueueAndCommandHistory() { batchQueue_->writeBatchQueueAndCommandHistory(); }

void CloudService::finishBatchWorker() {
    // A subclass's destructor calls this first and the base destructor calls it again; the second
    // call finds no worker and returns.
    if (!batch_) return;
    // The worker's own thread reaches the worker through this service (startBatch): it ends
    // first, so the worker is not let go under it.
    batch_->finish();
    batch_.reset();
    // After the worker has ended, so that its last changes to the queue are covered.
    batchQueue_->flush();
}

// ---- other operations

pf::Date CloudService::accessTime(const CloudServiceCommand& command) const {
    const std::string text = command.inputParameter ? command.inputParameter->optionText("timestamp") : std::string();
    if (isEmptyString(text)) return pf::Date(pf::Clock::currentTime());
    // Milliseconds become seconds with the fraction kept: "1500" gives 1.5.
    return pf::Date(pf::Value(text).toReal() / 1000.0);
}

void CloudService::setDicLocalFileUK1Value(const std::string& value, const std::string& key) {
    // An empty value is ignored, not stored, so it cannot clear an entry; a later non-empty value
    // replaces the earlier one under the same key.
    if (isEmptyString(value) || isEmptyString(key)) return;
    std::lock_guard guard(localFileMapsLock_);
    dicLocalFileUK1_[key] = value;
}

void CloudService::setDicLocalFileUK2Value(const std::string& value, const std::string& key) {
    // Because empty values are refused, "" from dicLocalFileUK2Value() can only mean that the key
    // has no entry.
    if (isEmptyString(value) || isEmptyString(key)) return;
    std::lock_guard guard(localFileMapsLock_);
    dicLocalFileUK2_[key] = value;
}

std::map<std::string, std::string> CloudService::dicLocalFileUK1() const {
    std::lock_guard guard(localFileMapsLock_);
    // A copy made under the lock, so the caller can walk it while other threads add entries; later
    // additions do not show in it.
    return dicLocalFileUK1_;
}

std::map<std::string, std::string> CloudService::dicLocalFileUK2() const {
    std::lock_guard guard(localFileMapsLock_);
    return dicLocalFileUK2_;
}

std::string CloudService::dicLocalFileUK2Value(const std::string& key) const {
    std::lock_guard guard(localFileMapsLock_);
    const auto found = dicLocalFileUK2_.find(key);
    return found == dicLocalFileUK2_.end() ? std::string() : found->second;
}

void CloudService::registerForNetworkReachabilityNotifications() {
    auto& center = pf::NotificationCenter::defaultCenter();
    // The observer is in place before the notifier starts, so a change reported right away is not
    // missed. Its lambda uses this service without owning it, which is why the destructor and
    // finishBackgroundWork() drop the observer.
    reachabilityObserver_ = pf::ScopedObserver(
        center, center.addObserver(std::string(pf::kReachabilityChangedNotification),
                                   [this](const pf::Notification& note) { reachabilityChanged(note); }));
    hostReach_ = pf::Reachability::withHostName(std::string(kWatchedHostName));
    hostReach_->startNotifier();
}

}  // namespace qv
