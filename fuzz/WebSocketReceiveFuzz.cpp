// Fuzz target of the WebSocket receive path: a peer on loopback completes the
// opening handshake and then sends the input as raw bytes (frames, good or
// not), then stops sending; the client socket must end (open or not, a close
// code, an error) without a crash, without waiting past its close deadline,
// and with every message it hands on within its limits. Built as the
// libFuzzer target with clang, and run over the seed corpus by the regression
// driver with any compiler.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "net/WebSocket.h"
#include "platform/engine/Debug.h"

namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

constexpr size_t kMaxMessage = 64u << 10;

// One connection: the handshake, the bytes, then reading (and dropping) what
// the client sends until it goes.
void Serve(tcp::acceptor& acceptor, const std::uint8_t* data, size_t size) {
  boost::system::error_code ec;
  tcp::socket socket(acceptor.get_executor());
  acceptor.accept(socket, ec);
  if (ec) return;
  websocket::stream<tcp::socket> ws(std::move(socket));
  ws.accept(ec);
  if (ec) return;
  asio::write(ws.next_layer(), asio::buffer(data, size), ec);
  ws.next_layer().shutdown(tcp::socket::shutdown_send, ec);
  std::uint8_t sink[4096];
  while (!ec) ws.next_layer().read_some(asio::buffer(sink), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::engine::LogCapture quiet;
  asio::io_context ioc;
  tcp::acceptor acceptor(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  std::thread peer([&] { Serve(acceptor, data, size); });

  net::WebSocketOptions options;
  options.maxMessageBytes = kMaxMessage;
  options.maxPendingBytes = 1u << 20;
  options.closeTimeout = std::chrono::milliseconds(200);
  {
    net::WebSocket ws("ws://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/", {}, options);
    bool closed = false;
    bool asked = false;
    ws.OnClose = [&closed](std::uint16_t) { closed = true; };
    ws.OnMessage = [](std::vector<std::uint8_t>& message) {
      if (message.size() > kMaxMessage) std::abort();
    };
    ws.Connect();
    const auto start = std::chrono::steady_clock::now();
    while (!closed) {
      ws.DispatchMessageQueue();
      const auto spent = std::chrono::steady_clock::now() - start;
      // A peer that keeps the connection open is left with a close.
      if (!asked && spent > std::chrono::seconds(1)) {
        ws.Close();
        asked = true;
      }
      if (spent > std::chrono::seconds(10)) {
        std::fprintf(stderr, "the socket did not end\n");
        std::abort();
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  peer.join();
  return 0;
}
