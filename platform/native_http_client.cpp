/*
 * Runs HTTP transfers on one worker thread with libcurl's multi interface. send() puts a Transfer
 * in a locked list and wakes the worker; run() takes the list, start() sets up a libcurl handle
 * for each, and the callbacks fill in the response as data arrives. finish() then frees the handle
 * and posts the completion to the main thread's queue. The destructor stops and joins the worker
 * before the multi handle goes, and a shared flag keeps completions still waiting in the queue
 * from running afterwards.
 */
#include "platform/native_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/main_thread_queue.h"

namespace clutch {
namespace {

// libcurl's global setup must come before its other calls, and several clients may be built, so
// call_once makes it happen a single time per process.
void globalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A transport failure's reason, with anything of the URL past its path cut
// out (the query carries the application id).
std::string reasonWithoutSecrets(std::string reason, const std::string& url) {
    const auto query = url.find('?');
    if (query != std::string::npos) {
        // For a URL ending in "/login?id=7" this is "?id=7", and a reason that quotes the URL then
        // ends in "/login?...".
        const std::string secret_part = url.substr(query);
        for (auto at = reason.find(secret_part); at != std::string::npos; at = reason.find(secret_part))
            reason.replace(at, secret_part.size(), "?...");
    }
    return reason;
}

}  // namespace

// The mutex guards incoming and stopping, which other threads touch. The active list and the easy
// handles belong to the worker thread alone and need no lock.
struct NativeHttpClient::Worker {
    // libcurl keeps raw pointers to this object, its error buffer and its request body, so it must
    // stay at one heap address until its easy handle is cleaned up.
    struct Transfer {
        HttpRequest request;
        HttpCompletion done;
        HttpResponse response;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        char error[CURL_ERROR_SIZE] = {};
        // Tells a transfer cut off by onBody() from a real write error, since libcurl reports both
        // with the same code.
        bool too_large = false;
        std::size_t max_bytes = 0;
    };

    // Held by reference, so the queue must outlive the worker.
    MainThreadQueue& queue;
    Options options;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    // Shared with completions waiting in the queue, which may outlive us.
    struct Shared {
        // Counts from send() until the queued call runs on the main thread, not merely until the
        // transfer ends.
        std::atomic<std::size_t> in_flight{0};
        std::atomic<bool> alive{true};
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::vector<Transfer*> active;
    std::thread thread;

    Worker(MainThreadQueue& q, Options o) : queue(q), options(std::move(o)) {
        globalInitOnce();
        multi = curl_multi_init();
        // Started last, because run() uses multi at once.
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        // Ends a poll in progress, so the join need not wait out its one-second limit.
        curl_multi_wakeup(multi);
        thread.join();
        // Completions already in the queue see this when drained: they still lower in_flight but
        // do not call back.
        shared->alive = false;
        curl_multi_cleanup(multi);
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        // A body of exactly max_bytes passes. With a limit of 1000 and 900 held, a block of 101 is
        // refused, and returning 0 instead of n makes libcurl abort the transfer.
        if (t->response.body.size() + n > t->max_bytes) {
            t->too_large = true;
            return 0;
        }
        t->response.body.append(data, n);
        return n;
    }

    // libcurl passes one whole header line per call, without a terminating zero, so the length
    // must be used to build the string.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        std::string line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            // A new answer (after a redirect or a 100): its headers only.
            t->response.headers.clear();
        } else if (const auto colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            const auto first = value.find_first_not_of(" \t");
            value = first == std::string::npos ? std::string() : value.substr(first);
            t->response.headers.push_back({line.substr(0, colon), value});
        }
        // Lines that were not stored, such as the blank one ending the headers, must also return n
        // or libcurl would abort.
        return n;
    }

    void start(std::unique_ptr<Transfer> t) {
        CURL* e = curl_easy_init();
        t->easy = e;
        t->max_bytes = options.max_response_bytes;
        curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Sets the lowest version accepted; newer TLS versions can still be agreed.
        curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        if (!options.system_ca_dir.empty()) curl_easy_setopt(e, CURLOPT_CAPATH, options.system_ca_dir.c_str());
        // CAINFO names one file; with CAPATH set, OpenSSL trusts both.
        if (!options.extra_ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.extra_ca_file.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.total_timeout_ms);
        // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "ClutchClub/1");
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        const std::string& method = t->request.method;
        if (method == "GET") {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            // This changes only the verb. The POSTFIELDS options below supply the body, and an
            // empty POST or PUT still sets them so that a zero length is sent.
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
            if (!t->request.body.empty() || method == "POST" || method == "PUT") {
                // libcurl does not copy this body; it reads it from the Transfer. The explicit
                // size lets the body hold zero bytes.
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.c_str());
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
            }
        }
        for (const HttpHeader& h : t->request.headers)
            t->headers = curl_slist_append(t->headers, (h.name + ": " + h.value).c_str());
        // No "Expect: 100-continue" round trip for our small bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
        // The list is not copied either, so it is freed only after the easy handle is cleaned up.
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        curl_multi_add_handle(multi, e);
        active.push_back(t.release());  // owned through CURLOPT_PRIVATE until it finishes
    }

    void finish(CURL* e, CURLcode code) {
        Transfer* raw = nullptr;
        curl_easy_getinfo(e, CURLINFO_PRIVATE, &raw);
        std::unique_ptr<Transfer> t(raw);
        // Taken off the list here, or the shutdown loop in run() would free it a second time.
        active.erase(std::remove(active.begin(), active.end(), raw), active.end());
        long status = 0;
        // Stays 0 when no answer arrived. A 404 is not a transport failure: it gives status 404
        // with an empty error.
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        t->response.status = static_cast<int>(status);
        if (code != CURLE_OK) {
            std::string reason = t->too_large ? "the answer is longer than allowed" : curl_easy_strerror(code);
            if (!t->too_large && t->error[0] != '\0') reason += std::string(": ") + t->error;
            t->response.error = reasonWithoutSecrets(reason, t->request.url);
        }
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
        curl_slist_free_all(t->headers);
        // The callback and response are moved into the call because the Transfer dies when
        // finish() returns. The copied shared pointer keeps the counter and flag alive even after
        // the worker is gone.
        queue.post([done = std::move(t->done), response = std::move(t->response), shared = shared] {
            --shared->in_flight;
            if (shared->alive && done) done(response);
        });
    }

    void run() {
        int running = 0;
        while (true) {
            std::deque<std::unique_ptr<Transfer>> now;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) break;
                // Swapping keeps the lock short, so send() does not wait while handles are set up.
                now.swap(incoming);
            }
            for (auto& t : now) start(std::move(t));
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
            // Sleeps until a socket is ready, a libcurl timer is due, a wakeup comes or one second
            // passes. A wakeup sent before the poll begins still ends it at once, so a request
            // added after the swap is not left waiting.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Abandon what is still running: no completion for it.
        for (Transfer* t : active) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            curl_slist_free_all(t->headers);
            delete t;
        }
        active.clear();
        std::lock_guard<std::mutex> lock(mutex);
        incoming.clear();
    }
};

NativeHttpClient::NativeHttpClient(MainThreadQueue& queue, Options options)
    : worker_(std::make_unique<Worker>(queue, std::move(options))) {}

// Defined here because unique_ptr needs the full Worker type to delete it.
NativeHttpClient::~NativeHttpClient() = default;

void NativeHttpClient::send(HttpRequest request, HttpCompletion done) {
    auto t = std::make_unique<Worker::Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    // Raised before the request is handed over; otherwise a quick completion could lower the
    // unsigned count below zero.
    ++worker_->shared->in_flight;
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->incoming.push_back(std::move(t));
    }
    // Called after the lock is released, so the woken worker does not run straight into it.
    curl_multi_wakeup(worker_->multi);
}

std::size_t NativeHttpClient::inFlight() const { return worker_->shared->in_flight.load(); }

}  // namespace clutch
