/*
 * Sends real requests through WebRequest, mostly to an HttpFileServer inside the same process, and
 * checks results, errors, handler calls and what the server saw. A worker does the transfer, and
 * its data and completion reach handlers and operations when the test pumps, so the tests wait
 * with Finish or PumpUntil. Server knobs slow, cut, hold or fail an answer by path. The limits and
 * counters in WebTransfers are shared by the requests of the process, so one test's settings must
 * not stay behind for the next.
 */
#include "platform/web/WebRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Texture2D.h"
#include "platform/web/WebTestSupport.h"
#include "support/HttpFileServer.h"
#include "support/TempFolder.h"

namespace platform::web {
namespace {

using ::test::HttpFileServer;
using test::Finish;
using test::PumpUntil;
using test::RecordingHandler;

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Body(const WebRequest& request) { return request.downloadHandler()->GetText(); }

class WebRequestTest : public ::testing::Test {
 protected:
  // Without this the 1 s idle limit that one test sets would reach the tests after it.
  void TearDown() override { WebTransfers::SetLimits({}); }
  HttpFileServer server{{}};
};

TEST_F(WebRequestTest, MethodsReachTheServerAsSent) {
  auto get = WebRequest::Get(server.Url("/bytes/1000"));
  get->SetRequestHeader("X-Client", "one");
  get->SetRequestHeader("x-client", "two");  // replaces, names without case
  get->SetRequestHeader("X-Empty", "");
  ASSERT_TRUE(Finish(*get));
  EXPECT_EQ(get->result(), WebRequestResult::Success);
  EXPECT_EQ(get->responseCode(), 200);
  EXPECT_EQ(get->error(), "");
  EXPECT_EQ(Body(*get), Text(HttpFileServer::Generated(1000)));
  EXPECT_EQ(get->downloadedBytes(), 1000u);
  EXPECT_FLOAT_EQ(get->downloadProgress(), 1.0f);

  auto head = WebRequest::Head(server.Url("/bytes/1000"));
  ASSERT_TRUE(Finish(*head));
  EXPECT_EQ(head->responseCode(), 200);
  EXPECT_EQ(head->GetResponseHeader("content-length"), "1000");
  EXPECT_EQ(head->downloadedBytes(), 0u);

  auto post = WebRequest::Post(server.Url("/echo"), "name=value&x=1");
  ASSERT_TRUE(Finish(*post));
  EXPECT_EQ(Body(*post), "name=value&x=1");
  EXPECT_EQ(post->GetResponseHeader("Content-Type"), "application/x-www-form-urlencoded");

  auto put = WebRequest::Put(server.Url("/upload/a.bin"), {1, 2, 3, 0, 5});
  put->SetUseHttpContinue(false);
  ASSERT_TRUE(Finish(*put));
  // An answer with an error status is an HTTP error, not a network error: the exchange itself
  // worked.
  EXPECT_TRUE(put->isHttpError());
  EXPECT_FALSE(put->isNetworkError());
  EXPECT_EQ(put->responseCode(), 404);
  EXPECT_EQ(put->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(Body(*put), "not found: /upload/a.bin\n");  // an error's body is kept

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].Header("X-Client"), "two");
  EXPECT_EQ(requests[0].Header("X-Empty"), "");
  EXPECT_EQ(requests[1].method, "HEAD");
  EXPECT_EQ(requests[2].method, "POST");
  EXPECT_EQ(requests[2].body, "name=value&x=1");
  EXPECT_EQ(requests[3].method, "PUT");
  // The length is given because the body holds a zero byte, at which a plain C string would end.
  EXPECT_EQ(requests[3].body, std::string("\x01\x02\x03\x00\x05", 5));
  EXPECT_EQ(requests[3].Header("Expect"), "");
  // One connection carried all four.
  EXPECT_EQ(server.Connections(), 1);
}

TEST_F(WebRequestTest, AnyMethodWithABody) {
  WebRequest request(server.Url("/echo"), "DELETE", std::make_shared<DownloadHandlerBuffer>(),
                     std::make_shared<UploadHandlerRaw>(std::vector<std::uint8_t>{'x'}));
  ASSERT_TRUE(Finish(request));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "DELETE");
  EXPECT_EQ(server.Requests()[0].body, "x");
  // A method with a space in it could add text to the request line, so the constructor refuses it
  // before anything is sent.
  EXPECT_THROW(WebRequest("http://x/", "GET /"), std::invalid_argument);

  // A large body waits for "100 Continue": the interim answer is not the answer.
  std::string big(3 << 20, 'b');
  auto post = WebRequest::Post(server.Url("/echo"), big);
  ASSERT_TRUE(Finish(*post));
  EXPECT_EQ(post->responseCode(), 200);
  EXPECT_EQ(Body(*post).size(), big.size());
  EXPECT_EQ(server.Requests().back().Header("Expect"), "100-continue");
}

TEST_F(WebRequestTest, SingleRangesAndTheirRefusal) {
  auto part = WebRequest::Get(server.Url("/bytes/1000"));
  // Positions count from 0, so this leaves out the first 100 of 1000 bytes and 900 come back. In
  // the next request 1000 is one past the last byte, 999, which the server cannot satisfy: 416.
  part->SetRequestHeader("Range", "bytes=100-");
  ASSERT_TRUE(Finish(*part));
  EXPECT_EQ(part->responseCode(), 206);
  EXPECT_EQ(part->GetResponseHeader("Content-Range"), "bytes 100-999/1000");
  EXPECT_EQ(Body(*part), Text(HttpFileServer::Generated(900, 100)));

  auto past = WebRequest::Get(server.Url("/bytes/1000"));
  past->SetRequestHeader("Range", "bytes=1000-");
  ASSERT_TRUE(Finish(*past));
  EXPECT_EQ(past->responseCode(), 416);
  EXPECT_TRUE(past->isHttpError());
  EXPECT_EQ(past->GetResponseHeader("Content-Range"), "bytes */1000");

  // A server may ignore the range. The request still succeeds with status 200 and the whole body,
  // so a caller that resumes must look at the status before it appends.
  server.SetKnob("/bytes/1000", {.ignoreRange = true});
  auto whole = WebRequest::Get(server.Url("/bytes/1000"));
  whole->SetRequestHeader("Range", "bytes=100-");
  ASSERT_TRUE(Finish(*whole));
  EXPECT_EQ(whole->responseCode(), 200);
  EXPECT_EQ(whole->downloadedBytes(), 1000u);
}

TEST_F(WebRequestTest, HeadersThatCouldSplitTheRequestAreRefused) {
  struct Case {
    std::string name;
    std::string value;
  } refused[] = {
      {"", "v"},      {"Bad Name", "v"}, {"X:Y", "v"},         {"X\r", "v"},
      {"X-Ok", "a\r\nEvil: 1"}, {"X-Ok", "a\nb"}, {"X-Ok", std::string("a\0b", 3)}, {"Ünï", "v"},
  };
  WebRequest request(server.Url("/bytes/1"));
  for (const Case& c : refused) {
    // A CR or LF in a name or value would end the header line early and start another one. A
    // refused header is not stored, which is why "X-Ok" reads as empty afterwards.
    EXPECT_THROW(request.SetRequestHeader(c.name, c.value), std::invalid_argument) << c.name << " " << c.value;
  }
  EXPECT_EQ(request.GetRequestHeader("X-Ok"), "");
  request.SetRequestHeader("X-Ok", "tabs\tand spaces are fine");
  auto op = request.SendWebRequest();
  // Once sent, the request is fixed: late headers and a second send are logic errors, not silent
  // no-ops.
  EXPECT_THROW(request.SetRequestHeader("X-Late", "v"), std::logic_error);
  EXPECT_THROW(request.SendWebRequest(), std::logic_error);
  ASSERT_TRUE(PumpUntil([&] { return op->isDone(); }));
  EXPECT_EQ(server.Requests().at(0).Header("X-Ok"), "tabs\tand spaces are fine");
}

TEST_F(WebRequestTest, FilesByUrlAndByPlainPath) {
  app::test::TempFolder folder;
  const auto file = folder.path() / "a file.txt";
  app::test::WriteText(file, "local bytes");
  // The plain path is used as it stands, while in the URL the blank is written %20 and has to be
  // decoded.
  for (const std::string& url : {file.string(), "file://" + folder.path().string() + "/a%20file.txt"}) {
    auto request = WebRequest::Get(url);
    ASSERT_TRUE(Finish(*request)) << url;
    EXPECT_EQ(request->result(), WebRequestResult::Success) << url << ": " << request->error();
    EXPECT_EQ(Body(*request), "local bytes");
  }
  auto missing = WebRequest::Get((folder.path() / "none.txt").string());
  ASSERT_TRUE(Finish(*missing));
  EXPECT_TRUE(missing->isNetworkError());
  EXPECT_NE(missing->error(), "");
}

TEST_F(WebRequestTest, ScriptHandlerSeesTheHeadFirstThenBoundedChunks) {
  auto handler = std::make_shared<RecordingHandler>(1000);
  WebRequest request(server.Url("/bytes/300000"), "GET", handler);
  ASSERT_TRUE(Finish(request));
  EXPECT_EQ(request.result(), WebRequestResult::Success);
  // The recorder notes a run of equal calls once: with at most 1000 bytes in a chunk, 300000 bytes
  // take at least 300 data calls behind this single "data".
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"length", "data", "complete"}));
  EXPECT_EQ(handler->announced, 300000u);
  EXPECT_EQ(handler->statusAtFirstCall, 200);
  EXPECT_EQ(handler->typeAtFirstCall, "application/octet-stream");
  EXPECT_EQ(handler->largestChunk, 1000u);
  EXPECT_EQ(handler->body, HttpFileServer::Generated(300000));
  EXPECT_TRUE(handler->isDone());
}

TEST_F(WebRequestTest, AHandlerThatRefusesOrThrowsEndsItsRequest) {
  auto refusing = std::make_shared<RecordingHandler>(1000);
  // Counted from 0: chunks 0, 1 and 2 are taken and the fourth is refused, so the count ends at 4.
  refusing->refuseAt = 3;
  WebRequest refused(server.Url("/bytes/300000"), "GET", refusing);
  ASSERT_TRUE(Finish(refused));
  EXPECT_TRUE(refused.isNetworkError());
  EXPECT_EQ(refused.error(), "Request aborted");
  EXPECT_EQ(refusing->chunks, 4);
  EXPECT_EQ(refusing->calls.back(), "data");  // no completion

  auto throwing = std::make_shared<RecordingHandler>();
  throwing->throwAt = 0;
  WebRequest thrown(server.Url("/bytes/300000"), "GET", throwing);
  ASSERT_TRUE(Finish(thrown));
  EXPECT_TRUE(thrown.isNetworkError());
  // The text of the handler's exception becomes the request's error, and the exception does not
  // leave the pump.
  EXPECT_EQ(thrown.error(), "the disk said no");
  EXPECT_EQ(throwing->chunks, 1);
}

TEST_F(WebRequestTest, ErrorAnswersAndCutBodies) {
  server.SetKnob("/broken", {.status = 500, .content = "it broke"});
  auto broken = WebRequest::Get(server.Url("/broken"));
  ASSERT_TRUE(Finish(*broken));
  EXPECT_TRUE(broken->isHttpError());
  EXPECT_EQ(broken->responseCode(), 500);
  EXPECT_EQ(broken->error(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(Body(*broken), "it broke");

  // Only 40000 of the 100000 bytes arrive. The status stays 200 because the head came through, so
  // success must be read from the result, not from the status.
  server.SetKnob("/bytes/100000", {.cutAfter = 40000, .cutOnce = true});
  auto handler = std::make_shared<RecordingHandler>();
  WebRequest cut(server.Url("/bytes/100000"), "GET", handler);
  ASSERT_TRUE(Finish(cut));
  EXPECT_TRUE(cut.isNetworkError());
  EXPECT_EQ(cut.responseCode(), 200);
  EXPECT_EQ(cut.downloadedBytes(), 40000u);
  EXPECT_EQ(handler->calls.back(), "data");  // a cut body is never complete

  auto again = WebRequest::Get(server.Url("/bytes/100000"));  // the cut was once
  ASSERT_TRUE(Finish(*again));
  EXPECT_EQ(again->result(), WebRequestResult::Success);
}

TEST_F(WebRequestTest, TimeOutsAndTheIdleLimit) {
  server.SetKnob("/held", {.holdSilent = true});
  auto timed = WebRequest::Get(server.Url("/held"));
  // This limit, in seconds, covers the request as a whole, while the idle limit below ends a
  // transfer that stands still. With no head received the status stays 0.
  timed->SetTimeout(1);
  ASSERT_TRUE(Finish(*timed));
  EXPECT_TRUE(timed->isNetworkError());
  EXPECT_EQ(timed->responseCode(), 0);
  EXPECT_NE(timed->error().find("timed out"), std::string::npos) << timed->error();

  WebTransfers::SetLimits({.connect = std::chrono::seconds(5), .idle = std::chrono::seconds(1)});
  auto idle = WebRequest::Get(server.Url("/held"));
  ASSERT_TRUE(Finish(*idle));
  EXPECT_TRUE(idle->isNetworkError());
  EXPECT_NE(idle->error().find("too slow"), std::string::npos) << idle->error();
  server.ReleaseHeld();

  // Nobody listening: refused at once.
  std::uint16_t closedPort;
  {
    // This server gives up its port at the end of the block, which leaves a number that was just
    // in use and has no listener.
    HttpFileServer gone{{}};
    closedPort = gone.port();
  }
  auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/");
  ASSERT_TRUE(Finish(*refused));
  EXPECT_TRUE(refused->isNetworkError());
}

TEST_F(WebRequestTest, AbortAndDestroyMidTransferStopEverything) {
  // 10000000 bytes at 400000 a second would take 25 s, so the transfer is still running when it is
  // aborted or destroyed.
  server.SetKnob("/bytes/10000000", {.bytesPerSecond = 400000});
  auto handler = std::make_shared<RecordingHandler>();
  auto request = WebRequest::Get(server.Url("/bytes/10000000"));
  request->SetDownloadHandler(handler);
  auto op = request->SendWebRequest();
  int completions = 0;
  op->completed = [&](WebRequestAsyncOperation& done) {
    ++completions;
    EXPECT_EQ(done.webRequest(), request.get());
  };
  ASSERT_TRUE(PumpUntil([&] { return handler->chunks > 0; }));
  request->Abort();
  // Abort finishes the operation inside the call: the done flag, the error and the completed
  // callback are all there without another pump.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(request->isNetworkError());
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_EQ(completions, 1);
  const int chunks = handler->chunks;
  // The condition never holds, so this pumps for the full 200 ms and gives a stray chunk time to
  // show up.
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(handler->chunks, chunks);
  request->Abort();  // twice is nothing
  EXPECT_EQ(completions, 1);

  auto second = std::make_shared<RecordingHandler>();
  auto destroyed = std::make_unique<WebRequest>(server.Url("/bytes/10000000"), "GET", second);
  auto held = destroyed->SendWebRequest();
  ASSERT_TRUE(PumpUntil([&] { return second->chunks > 0; }));
  // The operation and the handler are shared and outlive the request, so both must lose their
  // pointer to it, and the operation must still report done or its waiters would wait for good.
  destroyed.reset();
  EXPECT_TRUE(held->isDone());
  EXPECT_EQ(held->webRequest(), nullptr);
  EXPECT_EQ(second->request(), nullptr);
  const int seen = second->chunks;
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(second->chunks, seen);
  EXPECT_EQ(WebTransfers::InFlight(), 0);
  // The server sees both connections go.
  EXPECT_TRUE(PumpUntil([&] { return server.OpenConnections() == 0; }));
}

TEST_F(WebRequestTest, DisposeReleasesTheHandlers) {
  auto request = WebRequest::Get(server.Url("/bytes/10"));
  // Weak, so the test itself does not keep the handler alive: it expires only if the request held
  // the last reference.
  std::weak_ptr<DownloadHandler> handler = request->downloadHandler();
  request->Dispose();
  EXPECT_TRUE(handler.expired());
  EXPECT_THROW(request->SendWebRequest(), std::logic_error);
}

TEST_F(WebRequestTest, UnreadBytesPauseTheTransfer) {
  const std::uint64_t size = 48u << 20;
  auto handler = std::make_shared<RecordingHandler>();
  WebRequest request(server.Url("/bytes/" + std::to_string(size)), "GET", handler);
  const auto pausesBefore = WebTransfers::PauseCount();
  auto op = request.SendWebRequest();
  // Nothing is pumped for a while: the worker must stop near 8 MiB.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (WebTransfers::PauseCount() == pausesBefore && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GT(WebTransfers::PauseCount(), pausesBefore);
  // Time for a worker that had not really stopped to read on. One Tick then hands over what has
  // been buffered: at least kPauseAbove, with 1 MiB allowed on top for what arrives around the
  // pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  WebTransfers::Tick();
  EXPECT_LE(request.downloadedBytes(), WebTransfers::kPauseAbove + (1u << 20));
  EXPECT_GE(request.downloadedBytes(), WebTransfers::kPauseAbove);
  ASSERT_TRUE(PumpUntil([&] { return op->isDone(); }, std::chrono::seconds(30)));
  EXPECT_EQ(request.result(), WebRequestResult::Success) << request.error();
  ASSERT_EQ(handler->body.size(), size);
  EXPECT_TRUE(handler->body == HttpFileServer::Generated(size));
}

TEST(TextureLoadImage, RowsComeBottomFirstAndAFailureKeepsTheTexture) {
  platform::engine::Texture2D texture(1, 1);
  const std::string png = test::Png(3, 2);  // file byte i is 7i: row 1 starts at byte 12
  ASSERT_TRUE(texture.LoadImage({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}));
  EXPECT_EQ(texture.width(), 3);
  EXPECT_EQ(texture.height(), 2);
  EXPECT_EQ(texture.GetRawTextureData().size(), 24u);
  // The bottom row is stored first, so byte 0 is the file's byte 12, 12 * 7 = 84, and the file's
  // first byte, 0, lands at 12.
  EXPECT_EQ(texture.GetRawTextureData()[0], 84);
  EXPECT_EQ(texture.GetRawTextureData()[12], 0);

  std::string error;
  const std::string text = "not a picture";
  EXPECT_FALSE(texture.LoadImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, &error));
  EXPECT_NE(error.find("does not decode as PNG"), std::string::npos) << error;
  // The last argument is the largest side allowed; a width of 3 exceeds 2, so a picture that
  // loaded before is now refused.
  EXPECT_FALSE(texture.LoadImage({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}, &error, 2));
  EXPECT_EQ(texture.width(), 3);
  EXPECT_EQ(texture.GetRawTextureData().size(), 24u);
}

TEST_F(WebRequestTest, PicturesDecodeIntoTextures) {
  server.SetKnob("/icon.png", {.content = test::Png(64, 48)});
  server.SetKnob("/huge.png", {.content = test::Png(DownloadHandlerTexture::kMaxSide + 1, 1)});
  server.SetKnob("/text.png", {.content = "not a picture"});
  auto handler = std::make_shared<DownloadHandlerTexture>();
  WebRequest icon(server.Url("/icon.png"), "GET", handler);
  ASSERT_TRUE(Finish(icon));
  EXPECT_EQ(icon.result(), WebRequestResult::Success) << icon.error();
  ASSERT_NE(handler->texture(), nullptr);
  EXPECT_EQ(handler->texture()->width(), 64);
  EXPECT_EQ(handler->texture()->height(), 48);
  EXPECT_EQ(handler->texture()->format(), platform::engine::TextureFormat::RGBA32);
  // Each row is 64 * 4 = 256 bytes and the byte pattern repeats after 256, so byte 7 is 7 * 7 = 49
  // in whichever row comes first.
  EXPECT_EQ(handler->texture()->GetRawTextureData()[7], 49);
  EXPECT_EQ(handler->GetData().size(), test::Png(64, 48).size());

  for (const char* path : {"/huge.png", "/text.png"}) {
    auto bad = std::make_shared<DownloadHandlerTexture>();
    WebRequest request(server.Url(path), "GET", bad);
    ASSERT_TRUE(Finish(request));
    // The transfer itself worked and the handler failed on its content, so this is a third kind of
    // failure.
    EXPECT_EQ(request.result(), WebRequestResult::DataProcessingError) << path;
    EXPECT_FALSE(request.isNetworkError());
    EXPECT_FALSE(request.isHttpError());
    EXPECT_NE(request.error(), "") << path;
    EXPECT_EQ(bad->texture(), nullptr);
  }
}

TEST(ContentServer, ServesAFolderWithItsOriginAndMirrors) {
  app::test::TempFolder folder;
  app::test::WriteText(folder.path() / "site" / "a.json", R"({"self": "{origin}/a.json"})");
  // Lies beside the served folder, so the 404 below comes from how "..", sent as %2e%2e, is
  // handled and not from a file that does not exist.
  app::test::WriteText(folder.path() / "secret.txt", "outside");
  HttpFileServer mirror2({.root = folder.path() / "site", .address = "127.0.0.2"});
  // Takes the port of the first mirror on another loopback address, so the two origins differ in
  // the address alone.
  HttpFileServer mirror3({.root = folder.path() / "site", .address = "127.0.0.3", .port = mirror2.port()});
  for (HttpFileServer* server : {&mirror2, &mirror3}) {
    auto json = WebRequest::Get(server->Url("/a.json"));
    ASSERT_TRUE(Finish(*json));
    EXPECT_EQ(Body(*json), "{\"self\": \"" + server->origin() + "/a.json\"}");
    EXPECT_EQ(json->GetResponseHeader("Content-Length"), std::to_string(Body(*json).size()));
    auto outside = WebRequest::Get(server->Url("/%2e%2e/secret.txt"));
    ASSERT_TRUE(Finish(*outside));
    EXPECT_EQ(outside->responseCode(), 404);
  }
  EXPECT_EQ(mirror3.origin(), "http://127.0.0.3:" + std::to_string(mirror2.port()));
  EXPECT_EQ(mirror2.Requests().size(), 2u);
  EXPECT_EQ(mirror3.Requests().size(), 2u);
}

TEST(WebRequestTls, VerifiesThePeer) {
  HttpFileServer trusted({.transport = HttpFileServer::Transport::Tls});
  auto ok = WebRequest::Get(trusted.Url("/bytes/5000"));
  ASSERT_TRUE(Finish(*ok));
  EXPECT_EQ(ok->result(), WebRequestResult::Success) << ok->error();
  EXPECT_EQ(ok->downloadedBytes(), 5000u);

  // Declared before the server that is given a pointer to it, so it outlives that server.
  const auto stranger = ::test::Certificates::Make();
  HttpFileServer untrusted({.transport = HttpFileServer::Transport::Tls, .certificates = &stranger});
  auto refused = WebRequest::Get(untrusted.Url("/bytes/5000"));
  ASSERT_TRUE(Finish(*refused));
  EXPECT_TRUE(refused->isNetworkError());
  EXPECT_NE(refused->error().find("certificate"), std::string::npos) << refused->error();
  EXPECT_EQ(refused->downloadedBytes(), 0u);

  // The same server passes once its CA is the one trusted: the refusal was the chain's.
  app::test::TempFolder folder;
  const auto caFile = folder.path() / "stranger-ca.pem";
  app::test::WriteText(caFile, stranger.caPem);
  // A copy, since a later setenv may change what the pointer from getenv refers to.
  const std::string trustedFile = std::getenv("SSL_CERT_FILE");
  ::setenv("SSL_CERT_FILE", caFile.c_str(), 1);
  auto accepted = WebRequest::Get(untrusted.Url("/bytes/5000"));
  // The variable has to name the other CA only while the request is sent; it is restored before
  // the pumping starts.
  accepted->SendWebRequest();
  ::setenv("SSL_CERT_FILE", trustedFile.c_str(), 1);
  ASSERT_TRUE(PumpUntil([&] { return accepted->isDone(); }));
  EXPECT_EQ(accepted->result(), WebRequestResult::Success) << accepted->error();
}

// Many requests at once, some aborted and some destroyed in flight: every
// survivor gets its own bytes (run under TSan too).
TEST(WebRequestConcurrency, ThirtyTwoAtOnce) {
  HttpFileServer server{{}};
  server.SetKnob("/bytes/2000000", {.bytesPerSecond = 2000000});
  std::vector<std::unique_ptr<WebRequest>> requests;
  std::vector<std::shared_ptr<WebRequestAsyncOperation>> ops;
  for (int i = 0; i < 32; ++i) {
    // Every fourth request is slow, 2000000 bytes at the same number a second, and so has time to
    // be cancelled in flight. The others get different sizes, 10000 for 0 and 17919 for 1, so
    // bytes mixed up between requests would show.
    const std::uint64_t size = i % 4 == 3 ? 2000000 : 10000 + 7919 * i;
    requests.push_back(WebRequest::Get(server.Url("/bytes/" + std::to_string(size))));
    ops.push_back(requests.back()->SendWebRequest());
  }
  ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == 32; }));
  // 3, 11, 19 and 27 are aborted, 7, 15, 23 and 31 destroyed: together they are the slow ones.
  // Waiting until the server has seen all 32 makes sure that each had been sent.
  for (int i = 3; i < 32; i += 8) requests[i]->Abort();
  for (int i = 7; i < 32; i += 8) requests[i].reset();
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& op : ops)
      if (!op->isDone()) return false;
    return true;
  }));
  for (int i = 0; i < 32; ++i) {
    if (i % 4 == 3) continue;
    const std::uint64_t size = 10000 + 7919 * i;
    EXPECT_EQ(requests[i]->result(), WebRequestResult::Success) << i << requests[i]->error();
    EXPECT_EQ(Body(*requests[i]), Text(HttpFileServer::Generated(size))) << i;
  }
  EXPECT_EQ(WebTransfers::InFlight(), 0);
}

// The process may end with requests in flight.
TEST(WebRequestConcurrency, ExitInFlight) {
  // A fresh process: the worker of this one does not survive a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // At 1000000 bytes a second this download would need 100 s, so the exit comes with a transfer
  // running. Server and request are static because exit destroys statics but not locals; the
  // request, made later, goes first.
  EXPECT_EXIT(
      {
        static HttpFileServer server{{}};
        server.SetKnob("/bytes/100000000", {.bytesPerSecond = 1000000});
        static auto request = WebRequest::Get(server.Url("/bytes/100000000"));
        request->SendWebRequest();
        test::PumpUntil([] { return request->downloadedBytes() > 0; });
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform::web
