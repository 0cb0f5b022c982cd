#pragma once
// Fetches the preview pictures of net-print registrations straight from the print service's
// addresses: plain GETs without the storage protocol's headers, credentials or cookies, with
// the storage client's certificate checks. Only "http" and "https" addresses are fetched (also
// after a redirect); an answer other than 200, one over kMaxBytes or one that does not decode
// as a picture gives no picture. At most kMaxAtOnce fetches run at once, on the fetch queue's
// own threads; the reply runs on the main queue while its receiver lives.

#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace qv {

class NetPrintPreviewFetch {
public:
    static constexpr size_t kMaxBytes = 10 * 1024 * 1024;
    static constexpr size_t kMaxAtOnce = 4;

    NetPrintPreviewFetch() = delete;

    static bool isFetchedAddress(const std::string& url);
    // The blocking fetch and decode; a null image when there is none. Not on the main thread.
    static pf::Image fetchNow(const std::string& url);

    // Queues the fetch; `reply` gets the picture (null when none) on the main queue, unless the
    // receiver is gone by then.
    template <class Receiver>
    static void fetch(const std::string& url, const std::shared_ptr<Receiver>& receiver,
                      std::function<void(Receiver&, const pf::Image&)> reply) {
        std::weak_ptr<Receiver> weak = receiver;
        queue([url, weak, reply = std::move(reply)] {
            auto picture = std::make_shared<pf::Image>(fetchNow(url));
            pf::DispatchQueue::main()->async([weak, reply, picture] {
                if (auto alive = weak.lock()) reply(*alive, *picture);
            });
        });
    }

private:
    static void queue(std::function<void()> work);
};

}  // namespace qv
