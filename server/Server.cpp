/*
 * Builds the whole server as one object and carries each request from a listener to the service
 * that answers it. A listener calls dispatch(), which hands control requests to the control API
 * and passes others through serve(), answer() and route(), where fault rules, policy headers and
 * byte ranges are applied and the outcome is recorded. Both listeners share one Impl, so the
 * accounts, store and logs are the same whichever port a request used. start() and stop() may
 * alternate, and the destructor stops the listeners before the state they call into goes away.
 */
#include "server/Server.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/AccountDirectory.h"
#include "server/ActivityLog.h"
#include "server/AuthService.h"
#include "server/ChatRooms.h"
#include "server/ChatSearch.h"
#include "server/ControlApi.h"
#include "server/ShareFolderFlags.h"
#include "server/ErrorAnswers.h"
#include "server/FaultInjector.h"
#include "server/HttpListener.h"
#include "server/ObjectStore.h"
#include "server/OrganizeService.h"
#include "server/PolicyHeaders.h"
#include "server/RequestRecorder.h"
#include "server/StorageService.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace fs = std::filesystem;

namespace {

// mkdtemp() replaces the X's in place, which is why the pattern is a writable string and is itself
// the result. On failure the path is empty, which the destructor checks before it deletes.
fs::path makeTemporaryDataDir() {
    std::string pattern = (fs::temp_directory_path() / "quorvane-server-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

// The request path as the log shows it: the password change names the account's UserKey,
// a part of its "Authorization" value, so that part is left out.
// Control bytes are escaped, so that a path cannot forge a line of its own.
std::string loggablePath(const std::string& path) {
    const std::string changePassword = std::string(AuthService::kPrefix) + "changepassword/";
    return wire::startsWith(path, changePassword) ? changePassword + "***" : wire::escapeControls(path);
}

// Of the query only what carries no secret and tells requests apart: a number look-up's number,
// a chat search's keyword (as sent, escaped).
std::string loggableQuery(const HttpRequest& request) {
    if (request.hasQueryValue("num")) return "?num=" + wire::escapeControls(request.queryValue("num"));
    if (!wire::hasRoot(request.path, ChatSearch::kRoot)) return {};
    // Walks the raw query pair by pair. For "type=1&filename=a" the first pair ends at index 6,
    // the next starts at 7 and is returned with a "?" in front. Without a further "&", find()
    // yields npos, which min() turns into the query's length; start then passes the end and the
    // loop stops.
    for (size_t start = 0; start <= request.query.size();) {
        const size_t end = std::min(request.query.find('&', start), request.query.size());
        const std::string_view pair = std::string_view(request.query).substr(start, end - start);
        if (pair.starts_with("filename=")) return "?" + wire::escapeControls(pair);
        start = end + 1;
    }
    return {};
}

// Answers a GET's "bytes=" range on an answer that was built whole (listings and the like).
// The part of the answer's body a GET answered 200 asks for with its Range (206), or nothing
// when that part lies past the end (416). A canned body is still the fault rule's: only the
// part sent is copied into the answer.
void applyRange(const HttpRequest& request, HttpResponse& response, const std::string* canned) {
    // A view, which may point into response.body itself, so the body must not be changed before
    // the wanted part has been copied out.
    const std::string_view whole = canned ? std::string_view(*canned) : std::string_view(response.body);
    // Answers with a fileBody are left alone here, as are other methods and statuses, so an
    // error's body is sent whole.
    const bool rangeable = request.method == "GET" && response.status == 200 && !response.fileBody;
    const auto size = static_cast<int64_t>(whole.size());
    const auto range = rangeable ? wire::parseByteRange(request.header("Range"), size) : wire::ByteRange{};
    if (!range.present) {
        if (canned) response.body = *canned;
        return;
    }
    if (!range.satisfiable) {
        response.status = 416;
        response.body.clear();
        response.setHeader("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    response.status = 206;
    // The temporary string is complete before the assignment replaces the body that the view
    // points into. Both ends of the range are inclusive, hence the + 1.
    response.body = std::string(whole.substr(static_cast<std::size_t>(range.first),
                                             static_cast<std::size_t>(range.last - range.first + 1)));
    response.setHeader("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) +
                                            "/" + std::to_string(size));
}

}  // namespace

// The server's state and request handling behind the header's pointer. The members' order matters:
// they are built from top to bottom, so config and options come before the parts made from them,
// and context before the services that take it. The listeners come last and are therefore
// destroyed first, as their callbacks use the members above.
struct Server::Impl {
    ServerConfig config;
    ServerOptions options;
    // Decides whether the destructor deletes the data folder; false for a folder the caller named.
    bool ownsDataDir = false;
    AccountDirectory accounts;
    ObjectStore store;
    PolicyHeaders policy;
    FaultInjector faults;
    RequestRecorder recorder;
    ActivityLog activity;
    ShareFolderFlags shareFlags;
    ServiceContext context;
    AuthService auth;
    StorageService storage;
    ControlApi control;
    // Empty without TLS. start() fills it before it creates the listeners, which are given it on
    // construction.
    std::optional<TlsCertificate> certificate;
    std::unique_ptr<HttpListener> listener;
    std::unique_ptr<HttpListener> authListener;
    int port = 0;
    // Stays 0 unless a separate authentication port is bound; Server::authPort() then falls back
    // to the main one.
    int authPort = 0;

    Impl(ServerConfig configIn, ServerOptions optionsIn, bool ownsDir)
        : config(std::move(configIn)),
          options(std::move(optionsIn)),
          ownsDataDir(ownsDir),
          accounts(config),
          store(options.dataDir),
          policy(config.policyHeaders),
          context{config, accounts, store, policy, activity, shareFlags},
          auth(context),
          storage(context),
          control(faults, policy, recorder, storage.records().offlineLog(), store, config, shareFlags) {
        ChatRooms::prepare(store, config);
    }

    // Which server a listener stands for.
    enum class Role { both, storage, authentication };

    void dispatch(const HttpRequest& request, HttpResponse& response, Role role);
    // Routes a request that is not for the control API; an exception becomes a 500.
    void serve(const HttpRequest& request, HttpResponse& response, Role role);
    // The answer, or the misbehaviour a fault rule asks for.
    void answer(const HttpRequest& request, HttpResponse& response, Role role, const FaultRule* fault);
    void route(const HttpRequest& request, HttpResponse& response, Role role);
    std::unique_ptr<HttpListener> listen(int port, Role role, int& boundPort);
    [[nodiscard]] HttpListener::Limits listenerLimits() const;
    // Who sent a request, from its head: the body of one that needs a session it lacks is not read.
    [[nodiscard]] HttpListener::Sender senderOf(const HttpRequest& head, Role role) const;
    void log(const HttpRequest& request, const HttpResponse& response, std::chrono::steady_clock::time_point started);
};

// With Role::both the path alone decides. On split ports, a path under AuthService::kPrefix sent
// to the storage port is 404, and so is any other path sent to the authentication port.
void Server::Impl::route(const HttpRequest& request, HttpResponse& response, Role role) {
    const bool forAuthentication = wire::startsWith(request.path, AuthService::kPrefix);
    if (role != Role::both && forAuthentication != (role == Role::authentication)) {
        ErrorAnswers::notFound(response);  // a request sent to the other server's port
    } else if (forAuthentication) {
        auth.handle(request, response);
    } else {
        storage.handle(request, response);
    }
}

// Control requests skip serve(), so they use up no fault rule, get no policy headers and are not
// recorded among the client's requests. They are logged like the others.
void Server::Impl::dispatch(const HttpRequest& request, HttpResponse& response, Role role) {
    const auto started = std::chrono::steady_clock::now();
    if (options.enableControl && wire::startsWith(request.path, kControlPrefix)) {
        control.handle(request, response);
    } else {
        serve(request, response, role);
    }
    log(request, response, started);
}

void Server::Impl::serve(const HttpRequest& request, HttpResponse& response, Role role) {
    const auto arrived = std::chrono::steady_clock::now();
    try {
        // The pointer returned by take() is a temporary that lives until this whole statement
        // ends, so the rule stays valid throughout answer(), including the canned body it refers
        // to.
        answer(request, response, role, faults.take(request).get());
    } catch (const std::exception& e) {
        // Starts from an empty response, since the exception may have left headers or a body half
        // set. The exception's text goes to the log note and not to the client.
        response = HttpResponse();
        ErrorAnswers::refuse(response, 500, "InternalError", "The request could not be handled");
        response.closeConnection = true;
        response.logNote = std::string("exception: ") + e.what();
    }
    // Outside the try block, so that a request that ended in a 500 is recorded too. Status 0 marks
    // one that got no answer.
    recorder.record(request, response.dropWithoutAnswer ? 0 : response.status, arrived);
}

// Applies a rule in a fixed order: delay, drop, canned status, then extra headers and cut. A rule
// without a status lets the real service run and alters just its delivery, while one with a status
// replaces the service, so the request has no effect on stored data.
void Server::Impl::answer(const HttpRequest& request, HttpResponse& response, Role role,
                          const FaultRule* fault) {
    // wait() returns false when stop() interrupts it; the request is then dropped rather than
    // answered early.
    const bool interrupted = fault && fault->delay.count() > 0 && !faults.wait(fault->delay);
    if (interrupted || (fault && fault->dropConnection)) {
        response.dropWithoutAnswer = true;
        return;
    }
    const std::string* canned = nullptr;
    if (fault && fault->status) {
        response.status = *fault->status;
        // Sets the content type with an empty body. The rule's text stays where it is until
        // applyRange(), which copies no more of it than is sent.
        response.setBody(std::string(), XmlAnswers::kContentType);
        canned = &fault->body;
    } else {
        route(request, response, role);
    }
    policy.applyTo(response);
    if (!config.noticeSeq.empty()) response.setHeader("X-Xqs-Informationseq", config.noticeSeq);
    applyRange(request, response, canned);
    if (!fault) return;
    // Set after the policy headers and Content-Range, so the rule has the last word on headers.
    for (const auto& [name, value] : fault->headers) response.setHeader(name, value);
    if (fault->cutAfterBytes) response.cutAfterBytes = fault->cutAfterBytes;
}

// Builds a line such as "GET /Version 200 120B 3ms", with the note in brackets at the end if there
// is one. Method, path, query and note are escaped because they can hold bytes the client chose,
// and a line break among them would split the entry. Without a log callback nothing is built.
void Server::Impl::log(const HttpRequest& request, const HttpResponse& response,
                       std::chrono::steady_clock::time_point started) {
    if (!options.log) return;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    // The path (and a look-up's number): headers (Authorization, passwords) and bodies never
    // reach the log.
    const std::string status = response.dropWithoutAnswer ? "dropped" : std::to_string(response.status);
    std::string line = wire::escapeControls(request.method) + " " + loggablePath(request.path) + loggableQuery(request) + " " + status + " " +
                       std::to_string(response.bodyLength()) + "B " + std::to_string(elapsed) + "ms";
    if (!response.logNote.empty()) line += " (" + wire::escapeControls(response.logNote) + ")";
    options.log(line);
}

Server::Server(ServerConfig config, ServerOptions options) {
    // Has to be read before dataDir is filled in, since afterwards a temporary folder looks the
    // same as a given one. The folder must also exist by the time Impl is built, because the
    // object store is constructed on it.
    const bool ownsDir = options.dataDir.empty();
    if (ownsDir) options.dataDir = makeTemporaryDataDir();
    impl_ = std::make_unique<Impl>(std::move(config), std::move(options), ownsDir);
}

Server::~Server() {
    stop();
    // Copied because both values live in Impl, which is destroyed before the folder is deleted so
    // that the store is gone by then. The error_code form of remove_all() reports a failure
    // without throwing, as a destructor must not throw.
    const fs::path dir = impl_->options.dataDir;
    const bool owns = impl_->ownsDataDir;
    impl_.reset();
    std::error_code ignored;
    if (owns && !dir.empty()) fs::remove_all(dir, ignored);
}

// Nothing when the certificate could not be made or read, which start() turns into 0. The error
// text is not passed on.
static std::optional<TlsCertificate> certificateFor(const ServerOptions& options) {
    if (options.certificateFile.empty()) return TlsCertificate::selfSigned();
    std::string error;
    return TlsCertificate::fromFiles(options.certificateFile, options.keyFile, error);
}

// Calling it while already listening changes nothing and returns the same port. After stop() it
// may be called again, and with TLS and no certificate file that makes a new certificate.
int Server::start() {
    if (impl_->listener) return impl_->port;
    // Undoes the interrupt() of an earlier stop(), so that delays of fault rules work again after
    // a restart.
    impl_->faults.resume();
    if (impl_->options.tls) {
        impl_->certificate = certificateFor(impl_->options);
        if (!impl_->certificate) return 0;
    }
    const bool twoPorts = impl_->options.authPort >= 0;
    impl_->listener =
        impl_->listen(impl_->options.port, twoPorts ? Impl::Role::storage : Impl::Role::both, impl_->port);
    if (impl_->listener && twoPorts) {
        impl_->authListener = impl_->listen(impl_->options.authPort, Impl::Role::authentication, impl_->authPort);
        // Both ports or none: when the second cannot be bound, the first is closed again and the
        // result below is 0.
        if (!impl_->authListener) stop();
    }
    return impl_->listener ? impl_->port : 0;
}

// Returns null when the address cannot be bound, with boundPort set to 0. The callbacks keep a
// pointer to this Impl, so a listener must not outlive it; the role is copied into each, which is
// how one dispatch() can tell the ports apart.
std::unique_ptr<HttpListener> Server::Impl::listen(int wantedPort, Role role, int& boundPort) {
    auto made = std::make_unique<HttpListener>(
        [this, role](const HttpRequest& request, HttpResponse& response) { dispatch(request, response, role); },
        listenerLimits(), certificate, [this, role](const HttpRequest& head) { return senderOf(head, role); });
    boundPort = made->start(options.host, wantedPort);
    if (boundPort == 0) made.reset();
    return made;
}

HttpListener::Limits Server::Impl::listenerLimits() const {
    const ConnectionLimits& connections = config.connections;
    return {.maxHeaderBytes = 64 * 1024,
            .maxBodyBytes = config.maxPieceBytes + 1024 * 1024,
            .maxConnections = connections.maxConnections,
            .signedInConnections = connections.signedInConnections,
            .headTimeout = connections.headTimeout,
            .bodyGrace = connections.bodyGrace,
            .minBodyBytesPerSecond = connections.minBodyBytesPerSecond,
            .spoolFolder = store.incomingDir(),
            .memoryBytesPerBody = connections.memoryBytesPerBody,
            .bodyMemoryBytes = connections.bodyMemoryBytes};
}

// Valid credentials win over the path, so a signed-in caller counts as such even on an open path.
// Without them, an open path makes the sender a guest and any other path notSignedIn.
HttpListener::Sender Server::Impl::senderOf(const HttpRequest& head, Role role) const {
    AccountDirectory::Caller caller;
    const bool signedIn = accounts.authorize(head.header("Authorization"), head.header("X-Device-Id"), caller, true) ==
                          Refusal::none;
    if (signedIn) return HttpListener::Sender::signedIn;
    // Requests that need no session: the control API, the authentication server, the version.
    const bool forControl = options.enableControl && wire::startsWith(head.path, kControlPrefix);
    // On the authentication port every path is open, whatever its prefix; on a shared port the
    // prefix decides.
    const bool forAuthentication = role == Role::authentication || wire::startsWith(head.path, AuthService::kPrefix);
    const bool forVersion = head.path == "/Version";
    // Paths under the OrganizeService prefix are open to guests as well.
    const bool forOrganize = wire::startsWith(head.path, OrganizeService::kPrefix);
    const bool open = forControl || forAuthentication || forVersion || forOrganize;
    return open ? HttpListener::Sender::guest : HttpListener::Sender::notSignedIn;
}

// Interrupts the fault delays first, so that a request held by a long delay is let go before its
// listener is stopped. It may be called repeatedly, as the destructor does after an explicit
// stop(): listeners already gone are skipped.
void Server::stop() {
    impl_->faults.interrupt();
    for (auto* listener : {&impl_->listener, &impl_->authListener}) {
        if (*listener) (*listener)->stop();
        listener->reset();
    }
}

// Has a value only after a start() with TLS, and keeps it after stop().
std::string Server::certificatePem() const {
    return impl_->certificate ? impl_->certificate->certificatePem : "";
}

// 0 before the first start(). stop() does not clear it, so the last bound number can still be read
// afterwards.
int Server::port() const {
    return impl_->port;
}
int Server::authPort() const {
    return impl_->authListener ? impl_->authPort : impl_->port;
}
const ServerConfig& Server::config() const {
    return impl_->config;
}
// This and the accessors around it return references into Impl. They can be used before start(),
// for example to set up rules or data, and stay valid across stop() until the Server is destroyed.
FaultInjector& Server::faults() {
    return impl_->faults;
}
PolicyHeaders& Server::policy() {
    return impl_->policy;
}
ObjectStore& Server::store() {
    return impl_->store;
}
AccountDirectory& Server::accounts() {
    return impl_->accounts;
}
ShareFolderFlags& Server::shareFlags() {
    return impl_->shareFlags;
}
ActivityLog& Server::activityLog() {
    return impl_->activity;
}
RecordServices& Server::records() {
    return impl_->storage.records();
}
RequestRecorder& Server::recorder() {
    return impl_->recorder;
}
// Names the temporary folder when the options gave none; that folder is gone once the Server is
// destroyed.
const fs::path& Server::dataDir() const {
    return impl_->options.dataDir;
}

}  // namespace qvserver
