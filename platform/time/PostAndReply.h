#pragma once
// Background work with a reply on the main queue for an object that may go away meanwhile
// (a screen closed while its data loads):
//
//   PostAndReply::run(screen, [] { return loadRows(); },
//                     [](Screen& screen, Rows rows) { screen.show(std::move(rows)); });
//
// `work` runs on a global queue, always. `reply` runs afterwards on the main queue with the
// work's result, and only while the receiver is alive: the receiver is held weakly until then
// and strongly while the reply runs (so it is never destroyed inside its own reply by this
// helper, though it may be destroyed on the main thread right after). Neither runs inside the
// call.

#include "platform/time/DispatchQueue.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace pf {

class PostAndReply {
public:
    PostAndReply() = delete;

    template <class Receiver, class Work, class Reply>
    static void run(const std::shared_ptr<Receiver>& receiver, Work work, Reply reply,
                    QueuePriority priority = QueuePriority::normal) {
        std::weak_ptr<Receiver> weak = receiver;
        auto shared = std::make_shared<Parts<Work, Reply>>(std::move(work), std::move(reply));
        DispatchQueue::global(priority)->async([weak, shared] {
            if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                shared->work();
                DispatchQueue::main()->async([weak, shared] {
                    if (auto alive = weak.lock()) shared->reply(*alive);
                });
            } else {
                auto result = std::make_shared<std::invoke_result_t<Work&>>(shared->work());
                DispatchQueue::main()->async([weak, shared, result] {
                    if (auto alive = weak.lock()) shared->reply(*alive, std::move(*result));
                });
            }
        });
    }

private:
    // Held by shared pointer so that move-only work, replies and results fit std::function.
    template <class Work, class Reply>
    struct Parts {
        Parts(Work w, Reply r) : work(std::move(w)), reply(std::move(r)) {}
        Work work;
        Reply reply;
    };
};

}  // namespace pf
