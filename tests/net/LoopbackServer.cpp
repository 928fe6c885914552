#include "LoopbackServer.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace net::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;

class ServerSession {
 public:
  virtual ~ServerSession() = default;
  virtual void Start() = 0;
  virtual void Release() = 0;
  virtual void Send(std::vector<std::uint8_t> bytes) = 0;
  virtual void CloseWith(std::uint16_t code) = 0;
  virtual void DropTcp() = 0;
};

struct LoopbackServer::State {
  asio::io_context ioc;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{ioc};
  Transport transport = Transport::Tls;
  std::thread thread;

  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::vector<GamePkg> received;
  std::vector<std::pair<std::string, std::string>> headers;
  int connections = 0;
  std::int32_t answerRet = 0;
  bool holdHandshake = false;
  bool deaf = false;
  std::uint32_t seqId = 0;  // io thread
  std::vector<std::shared_ptr<ServerSession>> sessions;  // io thread

  void Accept();
  void OnMessage(ServerSession& session, const std::vector<std::uint8_t>& bytes);
  void OnHandshake(const http::request<http::string_body>& request) {
    std::lock_guard guard(lock);
    headers.clear();
    for (const auto& field : request) headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    ++connections;
    changed.notify_all();
  }
  template <class F>
  void OnNewest(F f) {
    asio::post(ioc, [this, f] {
      if (!sessions.empty()) f(*sessions.back());
    });
  }
};

namespace {

std::vector<std::uint8_t> Encode(const GamePkg& pkg) {
  auto stream = PbPool::GetOutputStream();
  pkg.EncodePb(*stream);
  std::vector<std::uint8_t> bytes;
  stream->FlushToStream(bytes);
  PbPool::PutBackOutputStream(std::move(stream));
  return bytes;
}

template <class Ws>
class Session final : public ServerSession {
  static constexpr bool kTls = !std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>;

 public:
  Session(LoopbackServer::State& server, tcp::socket socket) : server_(server), ws_(MakeStream(std::move(socket))) {}

  void Start() override {
    if constexpr (kTls) {
      ws_.next_layer().async_handshake(asio::ssl::stream_base::server, [this](error_code ec) {
        if (!ec) ReadRequest();
      });
    } else {
      ReadRequest();
    }
  }
  void Release() override {
    if (!held_) return;
    held_ = false;
    Accept();
  }
  void Send(std::vector<std::uint8_t> bytes) override {
    writes_.push_back({std::move(bytes), std::nullopt});
    Pump();
  }
  // A close is a write of the stream's own: it waits its turn behind the
  // messages being written, as two writes may never be in flight at once.
  // Both wait for the accept, which writes too.
  void CloseWith(std::uint16_t code) override {
    writes_.push_back({{}, code});
    Pump();
  }
  void DropTcp() override {
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  Ws MakeStream(tcp::socket socket) {
    if constexpr (kTls) {
      return Ws(std::move(socket), server_.tls);
    } else {
      return Ws(std::move(socket));
    }
  }

  void ReadRequest() {
    http::async_read(ws_.next_layer(), buffer_, request_, [this](error_code ec, size_t) {
      if (ec) return;
      server_.OnHandshake(request_);
      bool hold = false;
      {
        std::lock_guard guard(server_.lock);
        hold = server_.holdHandshake;
      }
      if (hold) {
        held_ = true;
        return;
      }
      Accept();
    });
  }
  void Accept() {
    ws_.read_message_max(64u << 20);
    ws_.binary(true);
    ws_.async_accept(request_, [this](error_code ec) {
      if (ec) return;
      // The accept writes the handshake answer itself: what was queued while
      // it was under way goes out only now.
      open_ = true;
      Pump();
      bool deaf = false;
      {
        std::lock_guard guard(server_.lock);
        deaf = server_.deaf;
      }
      if (!deaf) Read();
    });
  }
  void Read() {
    ws_.async_read(buffer_, [this](error_code ec, size_t) {
      if (ec) return;
      auto data = buffer_.cdata();
      const auto* begin = static_cast<const std::uint8_t*>(data.data());
      std::vector<std::uint8_t> bytes(begin, begin + data.size());
      buffer_.consume(buffer_.size());
      server_.OnMessage(*this, bytes);
      Read();
    });
  }
  void Pump() {
    if (!open_ || writing_ || writes_.empty()) return;
    writing_ = true;
    if (const auto close = writes_.front().close) {
      // Nothing is written after a close.
      ws_.async_close(websocket::close_reason(*close), [this](error_code) {
        writing_ = false;
        writes_.clear();
      });
      return;
    }
    ws_.async_write(asio::buffer(writes_.front().bytes), [this](error_code ec, size_t) {
      writing_ = false;
      writes_.pop_front();
      if (!ec) Pump();
    });
  }

  struct Outgoing {
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint16_t> close;
  };

  LoopbackServer::State& server_;
  Ws ws_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::deque<Outgoing> writes_;
  bool writing_ = false;
  bool open_ = false;
  bool held_ = false;
};

}  // namespace

void LoopbackServer::State::Accept() {
  acceptor.async_accept([this](error_code ec, tcp::socket socket) {
    if (ec) return;
    std::shared_ptr<ServerSession> session;
    if (transport == Transport::Tls) {
      session = std::make_shared<Session<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>>(*this, std::move(socket));
    } else {
      session = std::make_shared<Session<websocket::stream<beast::tcp_stream>>>(*this, std::move(socket));
    }
    sessions.push_back(session);
    session->Start();
    Accept();
  });
}

void LoopbackServer::State::OnMessage(ServerSession& session, const std::vector<std::uint8_t>& bytes) {
  GamePkg pkg;
  try {
    auto stream = PbPool::GetBuffedInputStream(bytes, 0, static_cast<int>(bytes.size()));
    pkg.DecodePb(*stream);
    PbPool::PutBackBuffedInputStram(std::move(stream));
  } catch (const std::exception&) {
    pkg.Reset();
  }
  bool answer = false;
  std::int32_t ret = 0;
  {
    std::lock_guard guard(lock);
    received.push_back(pkg);
    answer = pkg.MsgId != 0;
    ret = answerRet;
    changed.notify_all();
  }
  if (!answer) return;
  GamePkg reply = pkg;
  reply.SeqId = ++seqId;
  reply.AckId = pkg.SeqId;
  reply.Ret = ret;
  session.Send(Encode(reply));
}

LoopbackServer::LoopbackServer(Transport transport, const Certificates& certificates)
    : state_(std::make_shared<State>()) {
  state_->transport = transport;
  if (transport == Transport::Tls) {
    state_->tls.use_certificate_chain(asio::buffer(certificates.certPem));
    state_->tls.use_private_key(asio::buffer(certificates.keyPem), asio::ssl::context::pem);
  }
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
  state_->Accept();
  state_->thread = std::thread([state = state_.get()] { state->ioc.run(); });
}

LoopbackServer::~LoopbackServer() {
  state_->ioc.stop();
  state_->thread.join();
  state_->sessions.clear();
}

std::uint16_t LoopbackServer::Port() const { return state_->acceptor.local_endpoint().port(); }

std::string LoopbackServer::Url(const std::string& host) const {
  const char* scheme = state_->transport == Transport::Tls ? "wss://" : "ws://";
  return scheme + host + ":" + std::to_string(Port()) + "/game";
}

void LoopbackServer::SetAnswerRet(std::int32_t ret) {
  std::lock_guard guard(state_->lock);
  state_->answerRet = ret;
}

void LoopbackServer::SetHoldHandshake(bool hold) {
  std::lock_guard guard(state_->lock);
  state_->holdHandshake = hold;
}

void LoopbackServer::ReleaseHandshakes() {
  SetHoldHandshake(false);
  asio::post(state_->ioc, [state = state_.get()] {
    for (auto& session : state->sessions) session->Release();
  });
}

void LoopbackServer::SetDeaf(bool deaf) {
  std::lock_guard guard(state_->lock);
  state_->deaf = deaf;
}

void LoopbackServer::Push(const GamePkg& pkg) { SendRaw(Encode(pkg)); }

void LoopbackServer::Flood(size_t count, size_t size) {
  state_->OnNewest([count, size](ServerSession& s) {
    for (size_t i = 0; i < count; ++i) {
      std::vector<std::uint8_t> bytes(size, 0);
      if (size >= 2) {
        bytes[0] = static_cast<std::uint8_t>(i);
        bytes[1] = static_cast<std::uint8_t>(i >> 8);
      }
      s.Send(std::move(bytes));
    }
  });
}

void LoopbackServer::SendRaw(std::vector<std::uint8_t> bytes) {
  state_->OnNewest([bytes = std::move(bytes)](ServerSession& s) { s.Send(bytes); });
}

void LoopbackServer::CloseWith(std::uint16_t code) {
  state_->OnNewest([code](ServerSession& s) { s.CloseWith(code); });
}

void LoopbackServer::DropTcp() {
  state_->OnNewest([](ServerSession& s) { s.DropTcp(); });
}

std::vector<GamePkg> LoopbackServer::Received() const {
  std::lock_guard guard(state_->lock);
  return state_->received;
}

size_t LoopbackServer::ReceivedCount() const {
  std::lock_guard guard(state_->lock);
  return state_->received.size();
}

std::vector<std::pair<std::string, std::string>> LoopbackServer::HandshakeHeaders() const {
  std::lock_guard guard(state_->lock);
  return state_->headers;
}

int LoopbackServer::Connections() const {
  std::lock_guard guard(state_->lock);
  return state_->connections;
}

bool LoopbackServer::WaitForConnections(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock guard(state_->lock);
  return state_->changed.wait_for(guard, timeout, [&] { return state_->connections >= count; });
}

}  // namespace net::test
