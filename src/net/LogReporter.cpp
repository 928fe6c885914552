/*
 * Gathers report records in m_LogBuilder and sends them by two routes that both end in DoUpload.
 * Loop periodically sends a copy of the waiting batch and cuts that part off afterwards, while
 * AddLogToCache moves a full batch to m_TempBuilder and sends it at once. m_LogUnits has to change
 * together with m_LogBuilder, and m_BatchGeneration tells a running upload whether the text it
 * copied is still at the front. Init must run before records can be sent, since it sets the
 * address and starts Loop; UnInit saves what is waiting. An empty m_ServerUrl switches sending off
 * everywhere.
 */
#include "net/LogReporter.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "framework/text/Base64.h"
#include "framework/text/Log.h"
#include "net/AppServices.h"
#include "net/ReportJson.h"
#include "platform/engine/Application.h"
#include "platform/engine/SystemInfo.h"
#include "platform/web/Transport.h"
#include "platform/web/WebRequest.h"

namespace Network::Util {
namespace {

using platform::web::WebRequest;

// The UTF-8 byte order mark: CacheToLocal writes it at the head of the file and ReadLocalToCache
// strips it, so it never becomes part of a batch.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// A UTF-16 unit takes at most three bytes in UTF-8 (a surrogate pair takes four for its two
// units), hence 8196 * 3 = 24588.
constexpr std::size_t kBuilderBytes = LogReporter::MAX_CACHE_CAPCITY * 3;  // UTF-8 bytes of a full batch

}  // namespace

// The record is appended to what `out` already holds, which AddLogToCache relies on to write
// behind the batch. The result is in UTF-16 units, so it must not be mixed with byte positions in
// the string.
std::size_t WriteRecord(const LogReportStruct& item, std::string* out) {
  net::JsonRecordWriter w(out);
  w.BeginObject();
  w.KeyToken(",\"logtype\":"), w.Int(item.logtype);
  w.KeyToken(",\"userid\":"), w.Int(item.userid);
  w.KeyToken(",\"platform\":"), w.String(item.platform);
  w.KeyToken(",\"deviceuuid\":"), w.String(item.deviceuuid);
  w.KeyToken(",\"clientversion\":"), w.String(item.clientversion);
  w.KeyToken(",\"message\":"), w.String(item.message);
  w.KeyToken(",\"title\":"), w.String(item.title);
  w.EndObject();
  return w.units();
}

std::size_t WriteRecord(const BehaviourReportStruct& item, std::string* out) {
  net::JsonRecordWriter w(out);
  w.BeginObject();
  w.KeyToken(",\"logtype\":"), w.Int(item.logtype);
  w.KeyToken(",\"type\":"), w.Int(item.type);
  w.KeyToken(",\"serverid\":"), w.Int(item.serverid);
  w.KeyToken(",\"aid\":"), w.Int(item.aid);
  w.KeyToken(",\"uid\":"), w.Int(item.uid);
  w.KeyToken(",\"curlevel\":"), w.Int(item.curlevel);
  w.KeyToken(",\"actionid\":"), w.Int(item.actionid);
  w.KeyToken(",\"onlinetime\":"), w.Int(item.onlinetime);
  w.KeyToken(",\"gametime\":"), w.Int(item.gametime);
  w.KeyToken(",\"f\":"), w.StringArray(item.f);
  w.EndObject();
  return w.units();
}

// Raises std::runtime_error when zlib cannot start or finish.
std::string GzipBase64(std::string_view text) {
  // One stream per thread, reset between uses: setting a stream up costs
  // more than compressing a batch.
  struct Stream {
    z_stream z{};
    bool ready = false;
    Stream() {
      // 15 window bits + 16: a gzip wrapper.
      ready = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Stream() {
      // deflateEnd may only follow a successful deflateInit2.
      if (ready) deflateEnd(&z);
    }
  };
  thread_local Stream stream;
  // The reset also clears total_out, which is read below as the size of this text alone, and drops
  // whatever an earlier failed call left in the stream.
  if (!stream.ready || deflateReset(&stream.z) != Z_OK) throw std::runtime_error("gzip could not start");
  z_stream& z = stream.z;
  // The output has room for the worst case, so a single deflate call with Z_FINISH must reach the
  // end of the stream; any other result is an error.
  std::vector<std::uint8_t> out(deflateBound(&z, uLong(text.size())) + 32);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int result = deflate(&z, Z_FINISH);
  const std::size_t size = z.total_out;
  if (result != Z_STREAM_END) throw std::runtime_error("gzip failed");
  out.resize(size);
  return fw::Base64Encode(out);
}

LogReporter::LogReporter() {
  m_LogBuilder.reserve(kBuilderBytes);
  m_TempBuilder.reserve(kBuilderBytes);
}

LogReporter::~LogReporter() = default;

// The order matters: ReadLocalToCache appends to m_TempBuilder, reads m_LogCachePath and may start
// an upload, so the buffer must be cleared and the path and address settled before it runs.
void LogReporter::Init() {
  m_LogBuilder.clear();
  m_LogUnits = 0;
  ++m_BatchGeneration;
  m_TempBuilder.clear();
  m_LogCachePath = (std::filesystem::path(platform::engine::Application::persistentDataPath()) / "ReportData.txt").string();
  m_ServerUrl = net::AppServices::LogReporterAddress();
  std::string why;
  if (!m_ServerUrl.empty() &&
      !platform::web::TransportAllowed(m_ServerUrl, net::AppServices::PlainTransportAllowed(), &why)) {
    if (auto* log = fw::Log::Error())
      log->Put("LogReporter: reports stay here: {0}: {1}", platform::web::RedactUrl(m_ServerUrl), why);
    // A refused address is treated like a missing one, so the later code tests only for an empty
    // string.
    m_ServerUrl.clear();
  }
  ReadLocalToCache();
  m_Platform = "android";
  const std::string& device = platform::engine::SystemInfo::deviceUniqueIdentifier();
  // These fields are the same for every record and are filled once; the push methods overwrite
  // only the others.
  m_LogItem.platform = m_Platform;
  m_LogItem.deviceuuid = device;
  m_LogItem.clientversion = platform::engine::Application::version();
  m_StatisticalItem.did = device;
  // Set before the routine starts, because Loop tests it first and would otherwise end at once.
  m_RunLogReporter = !m_ServerUrl.empty();
  m_Runner.Start(Loop());
}

// Saving comes first: if it raises, the batch is still in memory and Loop keeps running.
void LogReporter::UnInit() {
  CacheToLocal();
  m_LogBuilder.clear();
  m_LogUnits = 0;
  // Makes an upload still under way leave the batch alone when it finishes, as its text is no
  // longer at the front.
  ++m_BatchGeneration;
  m_RunLogReporter = false;
}

void LogReporter::PushLuaLogToReporter(std::string_view title, std::string_view message) {
  PushLuaLogToReporter(0, title, message);
}

void LogReporter::PushLuaLogToReporter(std::int64_t userID, std::string_view title, std::string_view message) {
  // 100 marks records from the scripts; PushHostLogToReporter uses 101.
  m_LogItem.logtype = 100;
  m_LogItem.userid = userID;
  m_LogItem.message.assign(message);
  m_LogItem.title.assign(title);
  AddLogToCache(m_LogItem);
  // Loop uploads nothing until a first push has set this.
  m_RunCurrent = true;
}

void LogReporter::PushHostExceptionToReporter(const std::exception& error, std::string_view stackTrace) {
  PushHostLogToReporter(error.what(), stackTrace);
}

// The caller gives no user here, so the id comes from LogReporterInterface, 0 until UpdateUserID
// is called. The stack trace becomes the record's message.
void LogReporter::PushHostLogToReporter(std::string_view title, std::string_view stackTrace) {
  m_LogItem.logtype = 101;
  m_LogItem.userid = LogReporterInterface::UserID();
  m_LogItem.message.assign(stackTrace);
  m_LogItem.title.assign(title);
  AddLogToCache(m_LogItem);
  m_RunCurrent = true;
}

void LogReporter::PushBehaviorLogToReporter(std::int64_t aid, std::int64_t uid, std::int32_t userLevel,
                                            std::int32_t actionID, std::int64_t onlineTime, std::int64_t gameTime,
                                            std::span<const std::string> behaviorData) {
  m_BehaiourItem.aid = aid;
  m_BehaiourItem.uid = uid;
  m_BehaiourItem.curlevel = userLevel;
  m_BehaiourItem.actionid = actionID;
  m_BehaiourItem.onlinetime = onlineTime;
  m_BehaiourItem.gametime = gameTime;
  m_BehaiourItem.f.clear();
  // Texts past the limit are dropped: of 20, the first 16 are kept.
  const std::size_t count = std::min(behaviorData.size(), MAX_BEHAVIOUR_COUNT);
  m_BehaiourItem.f.assign(behaviorData.begin(), behaviorData.begin() + std::ptrdiff_t(count));
  AddLogToCache(m_BehaiourItem);
  m_RunCurrent = true;
}

// Taken into the one reused item, so that a record costs no allocation once
// the item's texts have grown, and then dropped: statistics are not uploaded.
void LogReporter::PushStatisticalDataToReporter(std::int64_t aid, std::int64_t uid, std::string_view eventName,
                                                std::int32_t eventType, std::string_view parameterName,
                                                std::string_view parameterValue) {
  m_StatisticalItem.aid = aid;
  m_StatisticalItem.uid = uid;
  m_StatisticalItem.eventname.assign(eventName);
  m_StatisticalItem.eventtype = eventType;
  m_StatisticalItem.parameter.assign(parameterName);
  m_StatisticalItem.value.assign(parameterValue);
  ++m_StatisticalTaken;
}

// A record fits while its units and the batch's add up to at most 8185. With 8000 waiting, a
// record of 185 fits and the count becomes 8000 + 3 + 185 = 8188; one of 186 rolls the batch over.
template <class Item>
void LogReporter::AddLogToCache(const Item& item) {
  // One pass: the record is written behind the batch while its units are
  // counted; when it does not fit, the batch before it rolls over.
  const std::size_t mark = m_LogBuilder.size();
  if (mark > 0) m_LogBuilder.append(m_Separator);
  const std::size_t units = WriteRecord(item, &m_LogBuilder);
  if (units + m_LogUnits + 10 > MAX_CACHE_CAPCITY - 1) {
    // Only the bytes before `mark` are taken, which leaves out the separator and the new record.
    m_TempBuilder.assign(m_LogBuilder, 0, mark);
    StartOneOffUpload();
    // With 5000 bytes before the record, 5003 go and the record moves to the front; with `mark` at
    // 0 there is no separator to remove.
    m_LogBuilder.erase(0, mark > 0 ? mark + m_Separator.size() : 0);
    m_LogUnits = 0;
    ++m_BatchGeneration;
  } else if (mark > 0) {
    m_LogUnits += m_Separator.size();
  }
  m_LogUnits += units;
}

void LogReporter::StartOneOffUpload() {
  if (m_ServerUrl.empty()) return;
  // DoUpload takes its text by value, so a later rollover may overwrite m_TempBuilder while this
  // upload runs, and clearing it takes nothing from another upload.
  m_Runner.Start(DoUpload(m_TempBuilder, [this] { m_TempBuilder.clear(); }));
}

void LogReporter::ReadLocalToCache() {
  namespace fs = std::filesystem;
  const fs::path file(m_LogCachePath);
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    // exists() returns false both for a missing file and for a failed check; only the error code
    // tells them apart. A missing file is the normal case and no error.
    if (ec) throw fs::filesystem_error("the report file cannot be reached", file, ec);
    return;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::system_error(errno, std::generic_category(), "the report file cannot be read: " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::system_error(errno, std::generic_category(), "the report file cannot be read: " + file.string());
  in.close();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  if (text.rfind(kBom, 0) == 0) text.erase(0, kBom.size());
  if (!text.empty()) {
    m_TempBuilder.append(text);
    StartOneOffUpload();
  }
  // A file left behind would be sent again at the next Init.
  fs::remove(file);  // raises on failure
}

// The batch goes to a temporary file that then replaces the real one, so a failed write leaves an
// earlier file untouched. An empty path means Init has not run.
void LogReporter::CacheToLocal() {
  namespace fs = std::filesystem;
  if (m_LogCachePath.empty() || m_LogBuilder.empty()) return;
  const fs::path file(m_LogCachePath);
  fs::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(kBom.data(), std::streamsize(kBom.size()));
    out.write(m_LogBuilder.data(), std::streamsize(m_LogBuilder.size()));
    // Pushes buffered bytes out, so that a full disk shows in the test below and not unnoticed in
    // the destructor.
    out.flush();
    if (!out) {
      // Taken before close and remove, which may change errno; if it holds nothing, EIO is
      // reported.
      const int error = errno;
      out.close();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw std::system_error(error ? error : EIO, std::generic_category(),
                              "the report file cannot be written: " + temporary.string());
    }
  }
  fs::rename(temporary, file);  // raises on failure
}

// The flag is tested only once per round, so after UnInit the routine ends when its current wait
// is over. A record pushed one second into the wait is picked up about 29 seconds later.
fw::Routine LogReporter::Loop() {
  while (m_RunLogReporter) {
    if (m_RunCurrent) co_yield ContinuousUpload();
    co_yield fw::WaitForSecondsRealtime{kReportInterval};
    if (m_ServerUrl.empty()) {
      m_RunLogReporter = false;
      if (auto* log = fw::Log::Warn()) log->Put("RunLogReporter stopped");
    }
  }
}

fw::Routine LogReporter::ContinuousUpload() {
  if (m_ServerUrl.empty()) co_return;
  // Records pushed while this upload runs are kept: only the text taken (and
  // the separator after it) goes, and nothing when the batch was emptied whole
  // meanwhile (rolled over into a one-off upload, or saved by UnInit).
  const std::size_t bytes = m_LogBuilder.size();
  const std::size_t units = m_LogUnits;
  const std::uint64_t generation = m_BatchGeneration;
  // The batch is copied into the upload, and `bytes` and `units` describe exactly that copy.
  co_yield DoUpload(m_LogBuilder, [this, bytes, units, generation] {
    if (generation != m_BatchGeneration) return;
    std::size_t erase = bytes;
    std::size_t erasedUnits = units;
    // Within one generation the batch only grows at its end, so `erase` cannot lie past it, where
    // compare would throw. If 500 bytes were taken and a record of 200 followed, the batch holds
    // 703; 503 go and the new record stays.
    if (m_LogBuilder.compare(erase, m_Separator.size(), m_Separator) == 0 && m_LogBuilder.size() > erase) {
      erase += m_Separator.size();
      erasedUnits += m_Separator.size();
    }
    m_LogBuilder.erase(0, erase);
    // The minimum keeps the unsigned count from wrapping below zero.
    m_LogUnits -= std::min(m_LogUnits, erasedUnits);
  });
}

// Compresses once and sends the same body on each attempt. `clearAction` runs after a success and
// also after the last failure.
fw::Routine LogReporter::DoUpload(std::string data, std::function<void()> clearAction) {
  const std::string body = GzipBase64(data);
  if (body.empty()) co_return;
  ++m_Uploads;
  struct Count {
    int& uploads;
    // A destructor does the counting down, so the number is right on each co_return, after an
    // exception and when a suspended routine is destroyed.
    ~Count() { --uploads; }
  } count{m_Uploads};
  for (int attempt = 0;;) {
    auto request = WebRequest::Put(m_ServerUrl, std::vector<std::uint8_t>(body.begin(), body.end()));
    co_yield request->SendWebRequest();
    if (!request->isNetworkError() && !request->isHttpError()) {
      clearAction();
      co_return;
    }
    // The address may carry a user, a password or a key: the log gets it without them.
    if (auto* log = fw::Log::Error())
      log->Put("target url{0} webRequest: error => {1}", platform::web::RedactUrl(m_ServerUrl), request->error());
    ++attempt;
    if (attempt < MAX_RETRY_COUNT) {
      // The waits grow: 5, 10, 15 and 20 seconds after the first four failures, 50 in all.
      co_yield fw::WaitForSecondsRealtime{float(attempt * 5)};
      continue;
    }
    // After the fifth failure the text is given up, so it does not stay at the front of the batch.
    clearAction();
    co_return;
  }
}

// Without a reporter instance the record is silently dropped, as in the two calls below.
void LogReporterInterface::RecordUserBehavior(std::int64_t aid, std::int64_t uid, std::int32_t userLevel,
                                              std::int32_t actionID, std::int64_t onlineTime, std::int64_t gameTime,
                                              std::span<const std::string> behaviorData) {
  if (auto* reporter = LogReporter::Instance())
    reporter->PushBehaviorLogToReporter(aid, uid, userLevel, actionID, onlineTime, gameTime, behaviorData);
}

// The caller's id goes into the record; the one stored by UpdateUserID is not used here.
void LogReporterInterface::RecordLuaLog(std::int64_t userID, std::string_view title, std::string_view message) {
  if (auto* reporter = LogReporter::Instance()) reporter->PushLuaLogToReporter(userID, title, message);
}

void LogReporterInterface::RecordStatisticalData(std::int64_t aid, std::int64_t uid, std::string_view eventName,
                                                 std::int32_t eventType, std::string_view parameterName,
                                                 std::string_view parameterValue) {
  if (auto* reporter = LogReporter::Instance())
    reporter->PushStatisticalDataToReporter(aid, uid, eventName, eventType, parameterName, parameterValue);
}

}  // namespace Network::Util
