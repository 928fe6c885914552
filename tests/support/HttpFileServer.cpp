/*
 * Serves HTTP/1.1, plain or over TLS, with one accept thread and one blocking thread per
 * connection, while tests steer it from their own thread. A request is read by Serve, logged, and
 * then handed to Answer, which picks a body, applies the path's Knob and any byte range, and
 * writes the reply in chunks. The threads share State: one mutex guards what changes while the
 * server runs, and one condition variable announces new requests, connection changes, releases and
 * shutdown. The destructor wakes the blocked threads and joins them before State goes.
 */
#include "support/HttpFileServer.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <openssl/evp.h>
#include <zlib.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;

namespace {

// Sizes are compared first because std::equal reads as many characters from b as a has. The casts
// matter: tolower is undefined for negative char values.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Scrambles a 64-bit word by invertible steps modulo 2^64, so different inputs give different
// outputs and the same input repeats its output.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Where the answer's bytes come from.
struct Source {
  enum Kind { Text, File, Generated } kind = Text;
  std::string text;
  std::filesystem::path file;
  std::uint64_t size = 0;

  // The caller keeps offset + n within size, as the text copy has no bounds check. It also keeps
  // `in` across chunks, so a file is opened once, on the first read, and then only repositioned.
  void Read(std::uint64_t offset, std::vector<char>& out, std::size_t n, std::ifstream& in) const {
    out.resize(n);
    switch (kind) {
      case Text:
        std::copy_n(text.data() + offset, n, out.data());
        break;
      case File:
        if (!in.is_open()) in.open(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(out.data(), static_cast<std::streamsize>(n));
        break;
      case Generated:
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(HttpFileServer::GeneratedByte(offset + i));
        break;
    }
  }
};

std::string ContentType(const std::string& path) {
  auto ends = [&](const char* ext) {
    std::string e(ext);
    return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".json")) return "application/json";
  if (ends(".png")) return "image/png";
  if (ends(".txt")) return "text/plain";
  return "application/octet-stream";
}

std::string Reason(int status) {
  return std::string(http::obsolete_reason(http::int_to_status(static_cast<unsigned>(status))));
}

std::optional<std::string> Decode(std::string_view path) {
  std::string out;
  // Turns "a%20b" into "a b". A percent sign without two hex digits after it is copied as it
  // stands, and so is a plus sign.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(path.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

}  // namespace

// Gives the first match in arrival order. An absent header and an empty one both come back as "".
std::string HttpFileServer::Request::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (EqualNoCase(key, name)) return value;
  return "";
}

// Options and port are set before the accept thread starts and are then read without the lock. The
// lock guards the knobs, log, counters, stopping flag, threads and fds.
struct HttpFileServer::State {
  Options options;
  asio::io_context ioc;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{ioc};
  std::thread acceptThread;
  std::uint16_t port = 0;

  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::map<std::string, Knob> knobs;
  std::vector<Request> log;
  int connections = 0;
  int open = 0;
  bool stopping = false;
  // Counts ReleaseHeld calls; a held request waits for the number to move on from the one it saw.
  std::uint64_t releases = 0;
  std::vector<std::thread> threads;
  std::set<int> fds;

  std::string Origin() const {
    if (options.transport == Transport::Tls) return "https://localhost:" + std::to_string(port);
    return "http://" + options.address + ":" + std::to_string(port);
  }

  void AcceptLoop() {
    while (true) {
      error_code ec;
      tcp::socket socket(ioc);
      acceptor.accept(socket, ec);
      std::lock_guard guard(lock);
      // Tested before the accept error, because shutdown makes accept fail and the loop must end
      // then, not retry.
      if (stopping) return;
      if (ec) continue;
      // Answers go out in several writes: without this each would wait on the
      // peer's delayed acknowledgement.
      socket.set_option(tcp::no_delay(true), ec);
      const int id = ++connections;
      ++open;
      // The descriptor is listed under the same lock that the destructor takes to set stopping, so
      // a connection is either in fds to be shut down or is dropped by the test above.
      fds.insert(socket.native_handle());
      changed.notify_all();
      threads.emplace_back([this, id, s = std::move(socket)]() mutable { Connection(id, std::move(s)); });
    }
  }

  // Runs on the connection's own thread. A failed TLS handshake skips Serve but still reaches the
  // cleanup below, so the open count stays right.
  void Connection(int id, tcp::socket socket) {
    const int fd = socket.native_handle();
    if (options.transport == Transport::Tls) {
      asio::ssl::stream<tcp::socket&> stream(socket, tls);
      error_code ec;
      stream.handshake(asio::ssl::stream_base::server, ec);
      if (!ec) {
        Serve(stream, id);
        stream.shutdown(ec);
      }
    } else {
      Serve(socket, id);
    }
    std::lock_guard guard(lock);
    // Removed before the socket closes, and under the lock: the system may reuse a closed
    // descriptor's number, and the destructor would then shut down a stranger.
    fds.erase(fd);
    --open;
    error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    changed.notify_all();
  }

  template <class Stream>
  void Serve(Stream& stream, int id) {
    // Outlives the single request, since a read may already have taken in the start of the next
    // one on this connection.
    beast::flat_buffer buffer;
    while (true) {
      http::request_parser<http::string_body> parser;
      parser.body_limit(std::uint64_t(1) << 30);
      error_code ec;
      http::read_header(stream, buffer, parser, ec);
      if (ec) return;
      // Such a client may hold its body back until it gets this interim reply, so the header is
      // read separately and the reply goes out before the body is awaited.
      if (EqualNoCase(std::string(parser.get()[http::field::expect]), "100-continue")) {
        static const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::write(stream, asio::buffer(go), ec);
        if (ec) return;
      }
      http::read(stream, buffer, parser, ec);
      if (ec) return;
      http::request<http::string_body> request = parser.release();
      Request logged;
      logged.method = std::string(request.method_string());
      logged.target = std::string(request.target());
      for (const auto& field : request)
        logged.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
      logged.body = request.body();
      logged.connection = id;
      {
        std::lock_guard guard(lock);
        // Logged before the answer, so WaitForRequests also sees a request that a knob is holding.
        log.push_back(logged);
        changed.notify_all();
      }
      if (!Answer(stream, request)) return;
      if (!request.keep_alive()) return;
    }
  }

  // False when the connection ends after this answer.
  template <class Stream>
  bool Answer(Stream& stream, const http::request<http::string_body>& request) {
    std::string target(request.target());
    std::string path = target.substr(0, target.find('?'));
    Knob knob;
    {
      std::unique_lock guard(lock);
      auto it = knobs.find(path);
      if (it != knobs.end()) {
        knob = it->second;
        // Only the stored knob loses its cut; the copy taken above keeps it, so this request is
        // cut and the next one is not.
        if (it->second.cutOnce) it->second.cutAfter.reset();
      }
      if (knob.holdSilent) {
        const std::uint64_t seen = releases;
        // Waiting gives up the lock, so other connections go on. The request resumes with the knob
        // copied earlier, not with one set meanwhile.
        changed.wait(guard, [&] { return stopping || releases != seen; });
        if (stopping) return false;
      }
    }
    const bool head = request.method() == http::verb::head;
    int status = 200;
    std::string type = ContentType(path);
    Source source;
    // The first match wins: echo, the knob's content, the report upload, generated bytes, then a
    // file under the root. A knob's status, applied further down, overrides them all.
    if (path == "/echo" && request.method() == http::verb::post) {
      source.text = request.body();
      type = std::string(request[http::field::content_type]);
      if (type.empty()) type = "application/octet-stream";
    } else if (knob.content) {
      source.text = *knob.content;
    } else if (request.method() == http::verb::put && path == "/report") {
      // A report upload: taken (the body is in the log), nothing to say back.
      type = "text/plain";
    } else if (path.rfind("/bytes/", 0) == 0 && path.size() > 7 &&
               path.find_first_not_of("0123456789", 7) == std::string::npos && path.size() <= 7 + 15) {
      source.kind = Source::Generated;
      // The test above allows 1 to 15 digits, so stoull can neither fail nor overflow.
      // "/bytes/4096" gives 4096 generated bytes.
      source.size = std::stoull(path.substr(7));
    } else {
      auto decoded = Decode(path);
      // The leading slash must go, because joining an absolute path to the root would replace the
      // root. A ".." part ends in a 404.
      std::filesystem::path relative = std::filesystem::path(decoded.value_or("")).relative_path();
      bool safe = !options.root.empty() && !relative.empty();
      for (const auto& part : relative)
        if (part == "..") safe = false;
      std::error_code ec;
      std::filesystem::path file = options.root / relative;
      if (safe && std::filesystem::is_regular_file(file, ec)) {
        // JSON is loaded whole so that "{origin}" (8 characters) can become this server's origin;
        // the length sent is that of the rewritten text. Other files are streamed from disk.
        if (file.extension() == ".json") {
          std::ifstream in(file, std::ios::binary);
          source.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
          for (std::size_t at; (at = source.text.find("{origin}")) != std::string::npos;)
            source.text.replace(at, 8, Origin());
        } else {
          source.kind = Source::File;
          source.file = file;
          source.size = std::filesystem::file_size(file, ec);
        }
      } else {
        status = 404;
        type = "text/plain";
        source.text = "not found: " + path + "\n";
      }
    }
    if (knob.status != 0) {
      status = knob.status;
      type = "text/plain";
      source = Source();
      source.text = knob.content.value_or("status " + std::to_string(status) + "\n");
    }
    if (source.kind == Source::Text) source.size = source.text.size();

    std::uint64_t first = 0;
    std::uint64_t length = source.size;
    std::string extra;
    const std::string range(request[http::field::range]);
    // A range counts only for a 200 answer and a single span. Several spans, or a knob that
    // ignores ranges, get the whole body.
    if (status == 200 && !knob.ignoreRange && !range.empty() && range.rfind("bytes=", 0) == 0 &&
        range.find(',') == std::string::npos && path != "/echo") {
      std::string spec = range.substr(6);
      std::size_t dash = spec.find('-');
      bool valid = dash != std::string::npos;
      std::uint64_t a = 0;
      // Last byte, inclusive. For 1000 bytes, "200-299" gives a=200, b=299 and length 100; "-100"
      // gives a=900, b=999; "200-" runs to 999.
      std::uint64_t b = source.size == 0 ? 0 : source.size - 1;
      try {
        if (valid && dash == 0) {
          std::uint64_t suffix = std::stoull(spec.substr(1));
          a = suffix >= source.size ? 0 : source.size - suffix;
        } else if (valid) {
          a = std::stoull(spec.substr(0, dash));
          if (dash + 1 < spec.size()) b = std::min<std::uint64_t>(b, std::stoull(spec.substr(dash + 1)));
          // A backward span such as "5-2" is ignored and the whole body is sent, but a start at or
          // past the end stays valid so that it becomes a 416 below. An empty body therefore
          // answers 416 to "0-".
          valid = a <= b || a >= source.size;
        }
      } catch (const std::exception&) {
        valid = false;
      }
      if (valid && a >= source.size) {
        status = 416;
        extra += "Content-Range: bytes */" + std::to_string(source.size) + "\r\n";
        length = 0;
      } else if (valid) {
        status = 206;
        first = a;
        length = b - a + 1;
        extra += "Content-Range: bytes " + std::to_string(a) + "-" + std::to_string(b) + "/" +
                 std::to_string(source.size) + "\r\n";
      }
    }
    const bool keepAlive = request.keep_alive();
    std::string headText = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    headText += "Content-Type: " + type + "\r\n";
    headText += "Content-Length: " + std::to_string(length) + "\r\n";
    headText += "Accept-Ranges: bytes\r\n" + extra;
    headText += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    error_code ec;
    asio::write(stream, asio::buffer(headText), ec);
    if (ec) return false;
    // HEAD gets the headers of the full answer, Content-Length included, and no body.
    if (head) return true;

    std::uint64_t toSend = length;
    bool cut = false;
    // Content-Length has already promised the full length, so the client sees the body break off
    // when the connection closes. A cut at or beyond the length does nothing.
    if (knob.cutAfter && *knob.cutAfter < length) {
      toSend = *knob.cutAfter;
      cut = true;
    }
    std::size_t chunk = 64 * 1024;
    std::chrono::milliseconds pause(0);
    if (knob.bytesPerSecond > 0) {
      // Twenty chunks a second: 1000 bytes per second becomes 50 bytes every 50 ms. The floor of
      // one byte keeps the loop moving at very low rates.
      chunk = static_cast<std::size_t>(std::max<std::uint64_t>(1, knob.bytesPerSecond / 20));
      pause = std::chrono::milliseconds(50);
    }
    std::vector<char> bytes;
    std::ifstream in;
    for (std::uint64_t sent = 0; sent < toSend;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, toSend - sent));
      source.Read(first + sent, bytes, n, in);
      asio::write(stream, asio::buffer(bytes.data(), n), ec);
      if (ec) return false;
      sent += n;
      if (pause.count() > 0) {
        std::unique_lock guard(lock);
        // Other notifications do not shorten the pause; only shutdown ends it early.
        if (changed.wait_for(guard, pause, [&] { return stopping; })) return false;
      }
    }
    return !cut;
  }
};

// Binding and listening finish before the thread starts, so clients can connect once the
// constructor returns. A bad address or a taken port throws before there is a thread to join.
HttpFileServer::HttpFileServer(Options options) : state_(std::make_shared<State>()) {
  State& s = *state_;
  s.options = std::move(options);
  if (s.options.transport == Transport::Tls) {
    const Certificates& certificates = s.options.certificates ? *s.options.certificates : Certificates::Trusted();
    s.tls.use_certificate_chain(asio::buffer(certificates.certPem));
    s.tls.use_private_key(asio::buffer(certificates.keyPem), asio::ssl::context::pem);
  }
  tcp::endpoint endpoint(asio::ip::make_address(s.options.address), s.options.port);
  s.acceptor.open(endpoint.protocol());
  s.acceptor.set_option(asio::socket_base::reuse_address(true));
  s.acceptor.bind(endpoint);
  s.acceptor.listen();
  // Read back from the socket, because port 0 lets the system choose one.
  s.port = s.acceptor.local_endpoint().port();
  s.acceptThread = std::thread([&s] { s.AcceptLoop(); });
}

HttpFileServer::~HttpFileServer() {
  State& s = *state_;
  {
    std::lock_guard guard(s.lock);
    s.stopping = true;
    ::shutdown(s.acceptor.native_handle(), SHUT_RDWR);
    // Shut down, not closed: this wakes blocked reads and writes, while the connection threads
    // still own and close their sockets.
    for (int fd : s.fds) ::shutdown(fd, SHUT_RDWR);
    s.changed.notify_all();
  }
  // Must come before the swap, since the accept thread is the one that adds to threads.
  s.acceptThread.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard guard(s.lock);
    threads.swap(s.threads);
  }
  // Joined without the lock, which Connection needs for its cleanup.
  for (auto& t : threads) t.join();
  error_code ignored;
  s.acceptor.close(ignored);
}

std::uint16_t HttpFileServer::port() const { return state_->port; }
std::string HttpFileServer::origin() const { return state_->Origin(); }

// Replaces the path's whole knob for later requests. The key is the path as sent, still
// percent-encoded and without its query.
void HttpFileServer::SetKnob(const std::string& path, Knob knob) {
  std::lock_guard guard(state_->lock);
  state_->knobs[path] = std::move(knob);
}

// Does not wake held requests; they wait for ReleaseHeld or shutdown.
void HttpFileServer::ClearKnobs() {
  std::lock_guard guard(state_->lock);
  state_->knobs.clear();
}

void HttpFileServer::ReleaseHeld() {
  std::lock_guard guard(state_->lock);
  // Clears the hold on stored knobs too, so later requests for those paths are not held until a
  // new knob says so.
  for (auto& [path, knob] : state_->knobs) knob.holdSilent = false;
  ++state_->releases;
  state_->changed.notify_all();
}

std::vector<HttpFileServer::Request> HttpFileServer::Requests() const {
  std::lock_guard guard(state_->lock);
  return state_->log;
}

int HttpFileServer::Connections() const {
  std::lock_guard guard(state_->lock);
  return state_->connections;
}

int HttpFileServer::OpenConnections() const {
  std::lock_guard guard(state_->lock);
  return state_->open;
}

void HttpFileServer::ClearLog() {
  std::lock_guard guard(state_->lock);
  state_->log.clear();
}

// Counts what is in the log now, so ClearLog starts the count again. False means the timeout
// passed first.
bool HttpFileServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock guard(state_->lock);
  return state_->changed.wait_for(guard, timeout, [&] { return state_->log.size() >= count; });
}

// Returns the unpacked text, or "" with *ok false when the base64 or gzip is malformed. Since an
// empty payload also gives "", ok tells the two apart.
std::string HttpFileServer::DecodeGzipBase64(const std::string& body, bool* ok) {
  if (ok) *ok = false;
  if (body.empty() || body.size() % 4 != 0) return {};
  std::vector<unsigned char> packed(body.size() / 4 * 3);
  const int n = EVP_DecodeBlock(packed.data(), reinterpret_cast<const unsigned char*>(body.data()), int(body.size()));
  if (n < 0) return {};
  std::size_t size = std::size_t(n);
  // EVP_DecodeBlock counts padding as zero bytes: "QQ==" reports 3 bytes, of which 1 is real.
  if (body.back() == '=') --size;
  if (body[body.size() - 2] == '=') --size;
  z_stream stream{};
  // Adding 16 to the window bits makes zlib accept a gzip wrapper only.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return {};
  std::string out;
  char chunk[16384];
  stream.next_in = packed.data();
  stream.avail_in = uInt(size);
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - stream.avail_out);
    if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
  }
  // A stream that stops early fails here, and so does one with bytes left after its end.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) return {};
  if (ok) *ok = true;
  return out;
}

// Byte index & 7, lowest first, of the mixed word index >> 3: index 10 is byte 2 of word 1. It
// depends on the index alone, so a range can start anywhere without producing what comes before.
std::uint8_t HttpFileServer::GeneratedByte(std::uint64_t index) {
  return static_cast<std::uint8_t>(Mix(index >> 3) >> ((index & 7) * 8));
}

// The bytes a "/bytes/N" answer holds from `from` on, for comparing with a download.
std::vector<std::uint8_t> HttpFileServer::Generated(std::uint64_t size, std::uint64_t from) {
  std::vector<std::uint8_t> out(size);
  for (std::uint64_t i = 0; i < size; ++i) out[i] = GeneratedByte(from + i);
  return out;
}

}  // namespace test
