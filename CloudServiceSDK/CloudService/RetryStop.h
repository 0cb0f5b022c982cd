#pragma once
// The stop of the calling thread's request retries: a thread that must be able to end (the
// offline engine's threads) sets its stop token, and the retry waits of listings and downloads
// made on that thread end, with the request's last result, once a stop is requested. Threads
// that set none wait their retries out. A task on a shared thread (the global queues' pool)
// sets it for its own run only, through a Scope.
//
// Threads: a thread-local value; each thread sets and reads its own.

#include <stop_token>

namespace qv {

class RetryStop {
public:
    RetryStop() = delete;

    static void setForThisThread(std::stop_token stop);
    static std::stop_token forThisThread();

    // Sets the calling thread's stop for the scope's life and puts the one before it back.
    class [[nodiscard]] Scope {
    public:
        explicit Scope(std::stop_token stop);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::stop_token previous_;
    };
};

}  // namespace qv
