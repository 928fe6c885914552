#include "platform/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/web/ResponseHead.h"

namespace platform::web {
namespace {

constexpr const char* kAborted = "Request aborted";
// Chunks the worker fills before queueing a new one.
constexpr std::size_t kChunkBytes = 256 * 1024;
// Enough to hold a paused request's unread bytes again without allocating.
constexpr std::size_t kSpareChunks = WebTransfers::kPauseAbove / kChunkBytes + 8;

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// What the worker tells the main thread about one transfer.
struct Event {
  enum Kind { Head, Data, Done } kind = Head;
  std::int64_t status = 0;
  std::string statusLine;
  std::vector<std::pair<std::string, std::string>> fields;
  std::optional<std::uint64_t> contentLength;
  std::vector<std::uint8_t> bytes;
  CURLcode code = CURLE_OK;
  std::string error;
};

// Easy handles and body chunks of transfers that ended, kept for the next
// ones. A reused handle keeps its receive buffer and its share of the TLS
// sessions, and a kept chunk spares the worker a large allocation, so a short
// request costs no set-up of its own. Handles come back from whichever thread
// lets go of a transfer last; only the main thread takes them. Never
// destroyed: transfers of static storage may end after they would be.
struct Reuse {
  static constexpr std::size_t kHandles = 32;
  static constexpr std::size_t kChunks = 16;
  std::mutex mutex;
  std::vector<CURL*> handles;
  std::vector<std::vector<std::uint8_t>> chunks;
  // TLS sessions, shared by every handle: a new connection to a server seen
  // before resumes its session instead of a full handshake.
  CURLSH* share = nullptr;
  // One lock per kind of shared data, as curl may hold one while taking another.
  std::mutex shareMutexes[CURL_LOCK_DATA_LAST];

  static Reuse& Get() {
    static Reuse* reuse = new Reuse();
    return *reuse;
  }
  Reuse() {
    share = curl_share_init();
    if (!share) return;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Reuse*>(user)->shareMutexes[data].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* user) { static_cast<Reuse*>(user)->shareMutexes[data].unlock(); }

  CURL* TakeHandle() {
    CURL* easy = nullptr;
    {
      std::lock_guard lock(mutex);
      if (!handles.empty()) {
        easy = handles.back();
        handles.pop_back();
      }
    }
    if (!easy) return curl_easy_init();
    curl_easy_reset(easy);
    return easy;
  }
  // The handle is in no multi.
  void GiveHandle(CURL* easy) {
    {
      std::lock_guard lock(mutex);
      if (handles.size() < kHandles) {
        handles.push_back(easy);
        return;
      }
    }
    curl_easy_cleanup(easy);
  }
  bool TakeChunk(std::vector<std::uint8_t>& chunk) {
    std::lock_guard lock(mutex);
    if (chunks.empty()) return false;
    chunk = std::move(chunks.back());
    chunks.pop_back();
    return true;
  }
  void GiveChunks(std::vector<std::vector<std::uint8_t>>& given) {
    std::lock_guard lock(mutex);
    while (!given.empty() && chunks.size() < kChunks) {
      chunks.push_back(std::move(given.back()));
      given.pop_back();
    }
  }
};

// One transfer, shared by the request and the worker. The set-up fields are
// written on the main thread before the transfer is started and read only by
// whoever drives curl afterwards; the queue is shared under the lock.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::vector<std::uint8_t> body;
  std::size_t bodyPos = 0;
  bool followRedirects = true;
  bool http = true;  // file:// has no head to read
  std::string origin;  // "scheme://host:port" of an http(s) address, else ""
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Under the worker's multi lock (read again once the transfer is let go).
  bool ended = false;  // curl reported the transfer done
  ResponseHeadReader head;
  bool headQueued = false;
  std::string failure;  // a reason of ours for stopping, over curl's

  std::mutex mutex;
  std::vector<Event> events;
  std::size_t unread = 0;
  bool paused = false;
  std::vector<std::vector<std::uint8_t>> spare;

  // Main thread only: the events being handed on, swapped with `events` so
  // that both keep their room from one tick to the next.
  std::vector<Event> taken;
  bool pumping = false;

  ~Transfer() {
    // By now the worker has taken the handle off its multi, or never had it.
    // Only a handle whose transfer ran to its end is used again: one taken
    // off mid-transfer (aborted, maybe paused) may hold state of that transfer.
    if (easy && ended) {
      Reuse::Get().GiveHandle(easy);
    } else if (easy) {
      curl_easy_cleanup(easy);
    }
    if (headers) curl_slist_free_all(headers);
    Reuse::Get().GiveChunks(spare);
  }
};

std::atomic<std::uint64_t> g_pauses{0};

// Worker side: the head goes out once, before the first body byte.
void QueueHead(Transfer& t) {
  if (t.headQueued) return;
  t.headQueued = true;
  Event e;
  e.kind = Event::Head;
  if (t.head.status() != 0) {
    e.status = t.head.status();
    e.statusLine = t.head.statusLine();
    e.fields = t.head.fields();
    e.contentLength = t.head.contentLength();
  } else {
    // file:// has no head: its length comes from the file.
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    e.status = code;
    curl_off_t length = -1;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
      e.contentLength = static_cast<std::uint64_t>(length);
  }
  std::lock_guard lock(t.mutex);
  t.events.push_back(std::move(e));
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (t.headQueued || !t.http) return length;  // trailers, or the lines file:// makes up
  if (t.head.Feed(std::string_view(data, length))) {
    const int status = t.head.status();
    if (status < 200 || (t.followRedirects && status >= 300 && status < 400 && t.head.Has("Location"))) {
      // An interim answer, or one the transfer follows: the next head counts.
      t.head.Reset();
    } else {
      QueueHead(t);
    }
  }
  if (t.head.malformed()) {
    t.failure = "the answer's head is malformed";
    return 0;
  }
  return length;
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  QueueHead(t);
  std::lock_guard lock(t.mutex);
  if (t.unread > WebTransfers::kPauseAbove) {
    // Curl hands the same bytes again once resumed.
    t.paused = true;
    g_pauses.fetch_add(1, std::memory_order_relaxed);
    return CURL_WRITEFUNC_PAUSE;
  }
  if (t.events.empty() || t.events.back().kind != Event::Data ||
      t.events.back().bytes.size() + length > std::max(kChunkBytes, length)) {
    Event e;
    e.kind = Event::Data;
    if (!t.spare.empty()) {
      e.bytes = std::move(t.spare.back());
      t.spare.pop_back();
      e.bytes.clear();
    } else if (Reuse::Get().TakeChunk(e.bytes)) {
      e.bytes.clear();
    } else {
      e.bytes.reserve(std::max(kChunkBytes, length));
    }
    t.events.push_back(std::move(e));
  }
  auto& bytes = t.events.back().bytes;
  bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(data),
               reinterpret_cast<const std::uint8_t*>(data) + length);
  t.unread += length;
  return length;
}

size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = std::min(size * count, t.body.size() - t.bodyPos);
  if (n > 0) std::memcpy(buffer, t.body.data() + t.bodyPos, n);
  t.bodyPos += n;
  return n;
}

// The one network thread: a curl multi over every transfer in flight, driven
// through curl's socket interface so that the thread sleeps in an epoll of its
// own and holds the multi only while awake. The multi, the curl callbacks and
// what they touch of a transfer are under `multiMutex_`, whichever thread
// drives them. A request to a server whose connection is kept alive, sent while
// the worker sleeps, is started by the sender itself (one non-blocking step:
// the request goes out on that connection), so that the answer is the only
// thing that wakes the worker: handing the request over first would cost a
// second wake per request. Everything else (file://, a first connection with
// its TLS set-up, a worker busy at the moment) goes to the worker as a command.
class Worker;
// Cleared when the worker is gone at exit: requests that outlive it (objects
// of static storage) have nothing left to take off it.
std::atomic<Worker*> g_worker{nullptr};

class Worker {
 public:
  // Started at first use, stopped at exit.
  static Worker& Instance() {
    static Worker worker;
    return worker;
  }
  static Worker* IfRunning() { return g_worker.load(); }

  void Add(std::shared_ptr<Transfer> transfer) {
    if (!transfer->origin.empty()) {
      // Not taken: the worker is awake and sees the command before it sleeps.
      std::unique_lock multi(multiMutex_, std::try_to_lock);
      if (multi.owns_lock() && IsKeptAlive(transfer->origin) && !Stopping()) {
        Start(std::move(transfer));
        RunTimer();
        WakeForTimer();
        return;
      }
    }
    Post({Command::Add, std::move(transfer)});
  }
  // Returns once no thread works on the transfer any more.
  void Remove(const std::shared_ptr<Transfer>& transfer) {
    std::lock_guard multi(multiMutex_);
    {
      std::lock_guard lock(commandsMutex_);
      std::erase_if(commands_, [&](const Command& c) { return c.transfer == transfer; });
    }
    const auto it = std::find(active_.begin(), active_.end(), transfer);
    if (it == active_.end()) return;
    curl_multi_remove_handle(multi_, transfer->easy);
    active_.erase(it);
    --inFlight_;
    WakeForTimer();
  }
  // Left to the worker: curl hands the held bytes on from inside the call.
  void Resume(std::shared_ptr<Transfer> transfer) { Post({Command::Resume, std::move(transfer)}); }

  int InFlight() const { return inFlight_.load(); }

 private:
  struct Command {
    enum Kind { Add, Resume } kind;
    std::shared_ptr<Transfer> transfer;
  };
  using Clock = std::chrono::steady_clock;
  // The longest sleep, whatever curl's timer says.
  static constexpr std::chrono::milliseconds kLongestWait{1000};
  // Servers whose connection is kept alive, remembered at once.
  static constexpr std::size_t kKeptOrigins = 16;

  Worker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = wake_;
    if (!multi_ || epoll_ < 0 || wake_ < 0 || epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &wake) != 0)
      throw std::runtime_error("web transfers: the network worker could not start");
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &OnSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &OnTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    // A fixed cache of idle connections: sized by the handles added at the
    // moment, it would close kept-alive ones whenever few requests are left.
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, 64L);
    thread_ = std::thread([this] { Run(); });
    g_worker.store(this);
  }
  ~Worker() {
    g_worker.store(nullptr);
    {
      std::lock_guard lock(commandsMutex_);
      stop_ = true;
    }
    Wake();
    thread_.join();
    {
      std::lock_guard multi(multiMutex_);
      for (auto& t : active_) curl_multi_remove_handle(multi_, t->easy);
      active_.clear();
      curl_multi_cleanup(multi_);
    }
    close(wake_);
    close(epoll_);
  }

  bool Stopping() {
    std::lock_guard lock(commandsMutex_);
    return stop_;
  }

  void Wake() { eventfd_write(wake_, 1); }

  void Post(Command command) {
    bool sleeping = false;
    {
      std::lock_guard lock(commandsMutex_);
      if (stop_) return;
      commands_.push_back(std::move(command));
      sleeping = !awake_;
    }
    if (sleeping) Wake();
  }

  // Under the multi's lock: a sender changed curl's timer while the worker
  // sleeps until `wakeAt_`.
  void WakeForTimer() {
    if (timerAt_ && *timerAt_ < wakeAt_) Wake();
  }

  static int OnSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
    auto* worker = static_cast<Worker*>(user);
    if (what == CURL_POLL_REMOVE) {
      epoll_ctl(worker->epoll_, EPOLL_CTL_DEL, socket, nullptr);
      return 0;
    }
    epoll_event watch{};
    watch.events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
    watch.data.fd = socket;
    // A socket closed without a word leaves the set by itself, and its number may come back.
    if (epoll_ctl(worker->epoll_, EPOLL_CTL_MOD, socket, &watch) != 0 && errno == ENOENT)
      epoll_ctl(worker->epoll_, EPOLL_CTL_ADD, socket, &watch);
    return 0;
  }

  static int OnTimer(CURLM*, long ms, void* user) {
    auto* worker = static_cast<Worker*>(user);
    if (ms < 0) {
      worker->timerAt_.reset();
    } else {
      worker->timerAt_ = Clock::now() + std::chrono::milliseconds(ms);
    }
    return 0;
  }

  static int Mask(std::uint32_t events) {
    int mask = 0;
    if (events & (EPOLLIN | EPOLLHUP)) mask |= CURL_CSELECT_IN;
    if (events & EPOLLOUT) mask |= CURL_CSELECT_OUT;
    if (events & EPOLLERR) mask |= CURL_CSELECT_ERR;
    return mask;
  }

  bool IsKeptAlive(const std::string& origin) const {
    return std::find(keptAlive_.begin(), keptAlive_.end(), origin) != keptAlive_.end();
  }

  void Run() {
    epoll_event ready[64];
    int waitMs = 0;
    while (true) {
      const int count = epoll_wait(epoll_, ready, 64, waitMs);
      {
        std::lock_guard lock(commandsMutex_);
        if (stop_) return;
        awake_ = true;
      }
      std::unique_lock multi(multiMutex_);
      for (int i = 0; i < count; ++i) {
        if (ready[i].data.fd == wake_) {
          eventfd_t value = 0;
          eventfd_read(wake_, &value);
          continue;
        }
        Drive(ready[i].data.fd, Mask(ready[i].events));
      }
      {
        std::lock_guard lock(commandsMutex_);
        // Swapped, so that both lists keep their room from one turn to the next.
        taken_.swap(commands_);
      }
      for (auto& c : taken_) Handle(c);
      taken_.clear();
      Clock::time_point now = Clock::now();
      if (timerAt_ && *timerAt_ <= now) {
        RunTimer();
        now = Clock::now();
      }
      std::chrono::milliseconds wait = kLongestWait;
      if (timerAt_) {
        wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*timerAt_ - now), std::chrono::milliseconds(0),
                          kLongestWait);
      }
      wakeAt_ = now + wait;
      waitMs = static_cast<int>(wait.count());
      multi.unlock();
      std::lock_guard lock(commandsMutex_);
      if (commands_.empty()) {
        awake_ = false;
      } else {
        waitMs = 0;
      }
    }
  }

  // Under the multi's lock. Curl's timer fires once: curl names the next
  // one only when it differs from the last it named.
  void RunTimer() {
    timerAt_.reset();
    Drive(CURL_SOCKET_TIMEOUT, 0);
  }

  // Under the multi's lock.
  void Drive(curl_socket_t socket, int mask) {
    int running = 0;
    curl_multi_socket_action(multi_, socket, mask, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Finish(msg->easy_handle, msg->data.result);
    }
  }

  void Start(std::shared_ptr<Transfer> transfer) {
    if (curl_multi_add_handle(multi_, transfer->easy) == CURLM_OK) {
      active_.push_back(std::move(transfer));
      ++inFlight_;
      return;
    }
    Event e;
    e.kind = Event::Done;
    e.code = CURLE_FAILED_INIT;
    e.error = "the transfer could not start";
    std::lock_guard lock(transfer->mutex);
    transfer->events.push_back(std::move(e));
  }

  void Handle(Command& c) {
    switch (c.kind) {
      case Command::Add:
        Start(std::move(c.transfer));
        break;
      case Command::Resume:
        if (std::find(active_.begin(), active_.end(), c.transfer) != active_.end())
          curl_easy_pause(c.transfer->easy, CURLPAUSE_CONT);
        break;
    }
  }

  void Finish(CURL* easy, CURLcode code) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& t) { return t->easy == easy; });
    if (it == active_.end()) return;
    std::shared_ptr<Transfer> t = *it;
    active_.erase(it);
    --inFlight_;
    curl_multi_remove_handle(multi_, easy);
    t->ended = true;
    if (code == CURLE_OK) QueueHead(*t);
    if (code == CURLE_OK && !t->origin.empty() && !IsKeptAlive(t->origin)) {
      if (keptAlive_.size() == kKeptOrigins) keptAlive_.erase(keptAlive_.begin());
      keptAlive_.push_back(t->origin);
    }
    Event e;
    e.kind = Event::Done;
    e.code = code;
    if (code != CURLE_OK) {
      if (!t->failure.empty()) {
        e.error = t->failure;
      } else if (t->errorBuffer[0] != '\0') {
        e.error = t->errorBuffer;
      } else {
        e.error = curl_easy_strerror(code);
      }
      // OpenSSL's own text for a refused chain can name an inner routine only.
      long verify = 0;
      if ((code == CURLE_SSL_CONNECT_ERROR || code == CURLE_PEER_FAILED_VERIFICATION) &&
          curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify) == CURLE_OK && verify != 0) {
        e.error = "the server's certificate is not trusted (verify result " + std::to_string(verify) + "): " + e.error;
      }
    }
    std::lock_guard lock(t->mutex);
    t->events.push_back(std::move(e));
  }

  std::thread thread_;
  int epoll_ = -1;
  int wake_ = -1;  // an eventfd in the epoll

  std::mutex multiMutex_;
  CURLM* multi_ = nullptr;
  std::vector<std::shared_ptr<Transfer>> active_;
  std::vector<std::string> keptAlive_;  // origins, oldest first
  std::optional<Clock::time_point> timerAt_;  // curl's, when it has one
  Clock::time_point wakeAt_{};                // when the sleeping worker looks again on its own
  std::vector<Command> taken_;                // worker thread only

  std::mutex commandsMutex_;
  std::vector<Command> commands_;
  bool awake_ = true;  // in a turn: it sees new commands before it sleeps
  bool stop_ = false;
  std::atomic<int> inFlight_{0};
};

WebTransfers::Limits& LimitsNow() {
  static WebTransfers::Limits limits;
  return limits;
}

std::string PercentEncodePath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// A plain path becomes a file:// URL.
std::string TransferUrl(const std::string& url) {
  if (url.find("://") != std::string::npos) return url;
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(url, ec);
  return "file://" + PercentEncodePath(ec ? url : path.string());
}

// "scheme://authority" of an http(s) address, else "".
std::string OriginOf(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return "";
  const std::string_view name(url.data(), scheme);
  if (!EqualNoCase(name, "http") && !EqualNoCase(name, "https")) return "";
  return url.substr(0, url.find_first_of("/?#", scheme + 3));
}

}  // namespace

// Main thread: everything the request knows.
struct WebRequest::State {
  WebRequest* owner = nullptr;
  std::string url;
  std::string method;
  std::vector<std::pair<std::string, std::string>> requestHeaders;
  int timeout = 0;
  bool chunkedTransfer = false;
  bool useHttpContinue = true;
  int redirectLimit = 32;
  bool disposeHandlers = true;
  std::shared_ptr<DownloadHandler> downloadHandler;
  std::shared_ptr<UploadHandlerRaw> uploadHandler;

  bool sent = false;
  bool done = false;
  bool disposed = false;
  WebRequestResult result = WebRequestResult::InProgress;
  std::string error;
  std::int64_t responseCode = 0;
  std::string statusLine;
  std::vector<std::pair<std::string, std::string>> responseHeaders;
  std::uint64_t downloadedBytes = 0;
  std::shared_ptr<Transfer> transfer;
  std::weak_ptr<WebRequestAsyncOperation> operation;
};

struct WebRequestAsyncOperation::State : WebRequest::State {};

namespace {

// The requests in flight, in the order they were sent. Main thread. Never
// destroyed: requests of static storage may end after it would have been.
std::vector<std::shared_ptr<WebRequest::State>>& InFlightList() {
  static auto* list = new std::vector<std::shared_ptr<WebRequest::State>>();
  return *list;
}

void Unlist(const std::shared_ptr<WebRequest::State>& s) {
  auto& list = InFlightList();
  list.erase(std::remove(list.begin(), list.end(), s), list.end());
}

}  // namespace

// Calls into handlers on behalf of the transfer layer.
struct Delivery {
  static void Head(WebRequest::State& s, Event& e) {
    s.responseCode = e.status;
    s.statusLine = std::move(e.statusLine);
    s.responseHeaders = std::move(e.fields);
    if (e.contentLength && s.downloadHandler) s.downloadHandler->ReceiveContentLengthHeader(*e.contentLength);
  }
  // False when the handler stopped the transfer.
  static bool Data(WebRequest::State& s, const std::vector<std::uint8_t>& bytes) {
    s.downloadedBytes += bytes.size();
    DownloadHandler* h = s.downloadHandler.get();
    if (!h) return true;
    if (h->bufferSize_ == 0) return h->ReceiveData(bytes.data(), static_cast<int>(bytes.size()));
    const std::size_t step = h->bufferSize_;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
      const std::size_t n = std::min(step, bytes.size() - at);
      std::memcpy(h->buffer_.get(), bytes.data() + at, n);
      if (!h->ReceiveData(h->buffer_.get(), static_cast<int>(n))) return false;
      if (s.done) return true;  // the handler ended its own request
    }
    return true;
  }
  static void Complete(WebRequest::State& s) {
    DownloadHandler* h = s.downloadHandler.get();
    if (!h) return;
    h->CompleteContent();
    h->done_ = true;
  }
  static void Attach(WebRequest::State& s) {
    if (s.downloadHandler) s.downloadHandler->request_ = s.owner;
  }
  static void Detach(WebRequest::State& s) {
    if (s.downloadHandler && s.downloadHandler->request_ == s.owner) s.downloadHandler->request_ = nullptr;
  }
  static const std::string& HandlerError(WebRequest::State& s) {
    static const std::string none;
    return s.downloadHandler ? s.downloadHandler->error_ : none;
  }
};

namespace {

// Ends the request: off the worker, out of the list, the operation told.
void End(const std::shared_ptr<WebRequest::State>& s, WebRequestResult result, std::string error) {
  if (s->done) return;
  if (s->transfer) {
    if (result != WebRequestResult::Success && result != WebRequestResult::ProtocolError &&
        result != WebRequestResult::DataProcessingError) {
      if (Worker* worker = Worker::IfRunning()) worker->Remove(s->transfer);
    }
    s->transfer.reset();
  }
  s->done = true;
  s->result = result;
  s->error = std::move(error);
  Unlist(s);
  if (auto op = s->operation.lock()) {
    if (auto completed = std::move(op->completed)) {
      op->completed = nullptr;
      completed(*op);
    }
  }
}

// Hands one request what its transfer queued.
void Pump(const std::shared_ptr<WebRequest::State>& s) {
  std::shared_ptr<Transfer> t = s->transfer;
  if (!t || t->pumping) return;  // a handler ticking from inside its own call
  t->pumping = true;
  std::vector<Event>& events = t->taken;
  events.clear();
  bool resume = false;
  {
    std::lock_guard lock(t->mutex);
    events.swap(t->events);
    t->unread = 0;
    resume = std::exchange(t->paused, false);
  }
  if (resume) {
    if (Worker* worker = Worker::IfRunning()) worker->Resume(t);
  }
  // The handler stays alive through its own calls, whatever they release.
  std::shared_ptr<DownloadHandler> keep = s->downloadHandler;
  for (Event& e : events) {
    if (s->done) break;
    try {
      switch (e.kind) {
        case Event::Head:
          Delivery::Head(*s, e);
          break;
        case Event::Data:
          if (!Delivery::Data(*s, e.bytes) && !s->done) End(s, WebRequestResult::ConnectionError, kAborted);
          break;
        case Event::Done:
          if (e.code != CURLE_OK) {
            End(s, WebRequestResult::ConnectionError, e.error);
            break;
          }
          Delivery::Complete(*s);
          if (s->done) break;
          if (s->responseCode >= 400) {
            End(s, WebRequestResult::ProtocolError,
                s->statusLine.empty() ? "HTTP " + std::to_string(s->responseCode) : s->statusLine);
          } else if (!Delivery::HandlerError(*s).empty()) {
            End(s, WebRequestResult::DataProcessingError, Delivery::HandlerError(*s));
          } else {
            End(s, WebRequestResult::Success, "");
          }
          break;
      }
    } catch (const std::exception& ex) {
      End(s, WebRequestResult::ConnectionError, ex.what());
    } catch (...) {
      End(s, WebRequestResult::ConnectionError, "unknown error in the download handler");
    }
    if (e.kind == Event::Data) {
      std::lock_guard lock(t->mutex);
      if (t->spare.size() < kSpareChunks) t->spare.push_back(std::move(e.bytes));
    }
  }
  events.clear();
  t->pumping = false;
}

void RequireUnsent(const WebRequest::State& s, const char* what) {
  if (s.disposed) throw std::logic_error(std::string("WebRequest: ") + what + " after Dispose");
  if (s.sent) throw std::logic_error(std::string("WebRequest: ") + what + " once sent");
}

}  // namespace

bool WebRequestAsyncOperation::isDone() const { return state_->done; }
WebRequest* WebRequestAsyncOperation::webRequest() const { return state_->owner; }

WebRequest::WebRequest(std::string url, std::string method, std::shared_ptr<DownloadHandler> downloadHandler,
                       std::shared_ptr<UploadHandlerRaw> uploadHandler)
    : state_(std::make_shared<WebRequestAsyncOperation::State>()) {
  state_->owner = this;
  state_->url = std::move(url);
  SetMethod(std::move(method));
  state_->downloadHandler = std::move(downloadHandler);
  state_->uploadHandler = std::move(uploadHandler);
}

WebRequest::~WebRequest() {
  if (state_->sent && !state_->done) End(state_, WebRequestResult::ConnectionError, kAborted);
  Delivery::Detach(*state_);
  state_->owner = nullptr;
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_unique<WebRequest>(std::move(url), kHttpVerbGET, std::make_shared<DownloadHandlerBuffer>());
}

std::unique_ptr<WebRequest> WebRequest::Head(std::string url) {
  return std::make_unique<WebRequest>(std::move(url), kHttpVerbHEAD);
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view body) {
  auto upload = std::make_shared<UploadHandlerRaw>(std::vector<std::uint8_t>(body.begin(), body.end()));
  upload->SetContentType("application/x-www-form-urlencoded");
  return std::make_unique<WebRequest>(std::move(url), kHttpVerbPOST, std::make_shared<DownloadHandlerBuffer>(),
                                      std::move(upload));
}

std::unique_ptr<WebRequest> WebRequest::Put(std::string url, std::vector<std::uint8_t> body) {
  return std::make_unique<WebRequest>(std::move(url), kHttpVerbPUT, std::make_shared<DownloadHandlerBuffer>(),
                                      std::make_shared<UploadHandlerRaw>(std::move(body)));
}

const std::string& WebRequest::url() const { return state_->url; }
const std::string& WebRequest::method() const { return state_->method; }

void WebRequest::SetUrl(std::string url) {
  RequireUnsent(*state_, "SetUrl");
  state_->url = std::move(url);
}

void WebRequest::SetMethod(std::string method) {
  RequireUnsent(*state_, "SetMethod");
  if (!IsToken(method)) throw std::invalid_argument("WebRequest: the method \"" + method + "\" is not a token");
  state_->method = std::move(method);
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  RequireUnsent(*state_, "SetRequestHeader");
  if (!IsToken(name)) throw std::invalid_argument("WebRequest: the header name \"" + std::string(name) + "\" is not a token");
  if (!IsSafeFieldValue(value))
    throw std::invalid_argument("WebRequest: the value of header \"" + std::string(name) + "\" holds CR, LF or NUL");
  for (auto& [key, old] : state_->requestHeaders) {
    if (EqualNoCase(key, name)) {
      old = std::string(value);
      return;
    }
  }
  state_->requestHeaders.emplace_back(std::string(name), std::string(value));
}

std::string WebRequest::GetRequestHeader(std::string_view name) const {
  for (const auto& [key, value] : state_->requestHeaders)
    if (EqualNoCase(key, name)) return value;
  return "";
}

int WebRequest::timeout() const { return state_->timeout; }
void WebRequest::SetTimeout(int seconds) { state_->timeout = std::max(0, seconds); }
bool WebRequest::chunkedTransfer() const { return state_->chunkedTransfer; }
void WebRequest::SetChunkedTransfer(bool on) { state_->chunkedTransfer = on; }
bool WebRequest::useHttpContinue() const { return state_->useHttpContinue; }
void WebRequest::SetUseHttpContinue(bool on) { state_->useHttpContinue = on; }
int WebRequest::redirectLimit() const { return state_->redirectLimit; }
void WebRequest::SetRedirectLimit(int limit) { state_->redirectLimit = std::max(0, limit); }

const std::shared_ptr<DownloadHandler>& WebRequest::downloadHandler() const { return state_->downloadHandler; }
void WebRequest::SetDownloadHandler(std::shared_ptr<DownloadHandler> handler) {
  RequireUnsent(*state_, "SetDownloadHandler");
  state_->downloadHandler = std::move(handler);
}
const std::shared_ptr<UploadHandlerRaw>& WebRequest::uploadHandler() const { return state_->uploadHandler; }
void WebRequest::SetUploadHandler(std::shared_ptr<UploadHandlerRaw> handler) {
  RequireUnsent(*state_, "SetUploadHandler");
  state_->uploadHandler = std::move(handler);
}
bool WebRequest::disposeDownloadHandlerOnDispose() const { return state_->disposeHandlers; }
void WebRequest::SetDisposeDownloadHandlerOnDispose(bool on) { state_->disposeHandlers = on; }

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
  RequireUnsent(*state_, "SendWebRequest");
  State& s = *state_;
  s.sent = true;
  auto op = std::make_shared<WebRequestAsyncOperation>(std::static_pointer_cast<WebRequestAsyncOperation::State>(state_));
  s.operation = op;
  Delivery::Attach(s);

  auto t = std::make_shared<Transfer>();
  t->easy = Reuse::Get().TakeHandle();
  if (!t->easy) {
    End(state_, WebRequestResult::ConnectionError, "the transfer could not start");
    return op;
  }
  CURL* e = t->easy;
  const std::string url = TransferUrl(s.url);
  t->http = url.rfind("file:", 0) != 0;
  t->origin = OriginOf(url);
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  t->followRedirects = s.redirectLimit > 0;
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t->followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(s.redirectLimit));
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024L);
  curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
  if (CURLSH* share = Reuse::Get().share) curl_easy_setopt(e, CURLOPT_SHARE, share);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Read here, on the main thread, as the tests may set it at run time.
  if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) curl_easy_setopt(e, CURLOPT_CAINFO, file);
  if (const char* dir = std::getenv("SSL_CERT_DIR"); dir && *dir) curl_easy_setopt(e, CURLOPT_CAPATH, dir);

  if (s.timeout > 0) {
    curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(s.timeout));
  } else {
    const WebTransfers::Limits limits = LimitsNow();
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>((limits.idle.count() + 999) / 1000));
  }

  if (s.uploadHandler) t->body = s.uploadHandler->data();
  const bool hasBody = s.uploadHandler != nullptr;
  if (s.method == kHttpVerbGET) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (s.method == kHttpVerbHEAD) {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (s.method == kHttpVerbPUT) {
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
  } else {
    // POST and any other method with a body are sent as POST is.
    if (s.method == kHttpVerbPOST || hasBody) {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    }
    if (s.method != kHttpVerbPOST) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, s.method.c_str());
  }
  curl_easy_setopt(e, CURLOPT_READFUNCTION, &OnRead);
  curl_easy_setopt(e, CURLOPT_READDATA, t.get());

  bool typeSet = false;
  for (const auto& [name, value] : s.requestHeaders) {
    // An empty value is sent as "Name;" (curl drops "Name:").
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    t->headers = curl_slist_append(t->headers, line.c_str());
    if (EqualNoCase(name, "Content-Type")) typeSet = true;
  }
  if (hasBody && !typeSet && !s.uploadHandler->contentType().empty()) {
    t->headers = curl_slist_append(t->headers, ("Content-Type: " + s.uploadHandler->contentType()).c_str());
  }
  if (!s.useHttpContinue) t->headers = curl_slist_append(t->headers, "Expect:");
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

  s.transfer = t;
  InFlightList().push_back(state_);
  Worker::Instance().Add(std::move(t));
  return op;
}

void WebRequest::Abort() {
  if (state_->sent && !state_->done) End(state_, WebRequestResult::ConnectionError, kAborted);
}

void WebRequest::Dispose() {
  Abort();
  if (state_->disposeHandlers) {
    Delivery::Detach(*state_);
    state_->downloadHandler.reset();
    state_->uploadHandler.reset();
  }
  state_->disposed = true;
}

bool WebRequest::isDone() const { return state_->done; }
WebRequestResult WebRequest::result() const { return state_->result; }
bool WebRequest::isHttpError() const { return state_->result == WebRequestResult::ProtocolError; }
bool WebRequest::isNetworkError() const { return state_->result == WebRequestResult::ConnectionError; }
const std::string& WebRequest::error() const { return state_->error; }
std::int64_t WebRequest::responseCode() const { return state_->responseCode; }

std::string WebRequest::GetResponseHeader(std::string_view name) const {
  std::string out;
  bool found = false;
  for (const auto& [key, value] : state_->responseHeaders) {
    if (!EqualNoCase(key, name)) continue;
    if (found) out += ", ";
    out += value;
    found = true;
  }
  return out;
}

const std::vector<std::pair<std::string, std::string>>& WebRequest::GetResponseHeaders() const {
  return state_->responseHeaders;
}

std::uint64_t WebRequest::downloadedBytes() const { return state_->downloadedBytes; }

float WebRequest::downloadProgress() const {
  if (state_->done) return 1.0f;
  return state_->downloadHandler ? state_->downloadHandler->GetProgress() : 0.0f;
}

void WebTransfers::Tick() {
  // A snapshot: handlers may send, abort or destroy requests meanwhile. One
  // kept per nesting depth (a handler may tick from inside its own call), so
  // that a frame allocates nothing once warm. Never destroyed, like the list.
  using Snapshot = std::vector<std::shared_ptr<WebRequest::State>>;
  static auto* snapshots = new std::vector<std::unique_ptr<Snapshot>>();
  static std::size_t depth = 0;
  if (snapshots->size() <= depth) snapshots->push_back(std::make_unique<Snapshot>());
  Snapshot& list = *(*snapshots)[depth];
  list.assign(InFlightList().begin(), InFlightList().end());
  ++depth;
  struct Leave {
    Snapshot& list;
    ~Leave() {
      list.clear();
      --depth;
    }
  } leave{list};
  for (const auto& s : list) Pump(s);
}

int WebTransfers::InFlight() { return static_cast<int>(InFlightList().size()); }
void WebTransfers::SetLimits(Limits limits) { LimitsNow() = limits; }
WebTransfers::Limits WebTransfers::limits() { return LimitsNow(); }
std::uint64_t WebTransfers::PauseCount() { return g_pauses.load(); }

}  // namespace platform::web
