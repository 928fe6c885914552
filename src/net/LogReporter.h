// LogReporter: collects the client's report records (script log lines, the
// system's own errors, user-behaviour records) as JSON texts joined by "#@#"
// into a batch, and PUTs the batch, gzip-compressed and Base64-encoded, to the
// report server: every 30 seconds once a record has come, and at once when a
// record would grow the batch past its capacity (in UTF-16 units). What is
// still waiting at UnInit is written to "ReportData.txt" in the persistent
// folder and sent at the next Init. Statistics records are taken and dropped.
// The waits are unscaled, so a paused game stalls nothing. Main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Singleton.h"
#include "framework/tasks/Routine.h"
#include "framework/tasks/RoutineRunner.h"

namespace Network::Util {

struct LogReportStruct {
  std::int32_t logtype = 0;
  std::int64_t userid = 0;
  std::string platform;
  std::string deviceuuid;
  std::string clientversion;
  std::string message;
  std::string title;
};

struct BehaviourReportStruct {
  std::int32_t logtype = 1;
  std::int32_t type = 1;
  std::int32_t serverid = 1;
  std::int64_t aid = 0;
  std::int64_t uid = 0;
  std::int32_t curlevel = 0;
  std::int32_t actionid = 0;
  std::int64_t onlinetime = 0;
  std::int64_t gametime = 0;
  std::vector<std::string> f;
};

struct StatisticalDataStruct {
  std::int32_t logtype = 3;
  std::int32_t serverid = 1;
  std::int64_t aid = 0;
  std::int64_t uid = 0;
  std::string did;
  std::string eventname;
  std::int32_t eventtype = 0;
  std::string parameter;
  std::string value;
};

// The records' JSON, keys in the tables' order; each returns the UTF-16 units
// it wrote (or would write, with a null `out`).
std::size_t WriteRecord(const LogReportStruct& item, std::string* out);
std::size_t WriteRecord(const BehaviourReportStruct& item, std::string* out);

// gzip (zlib's default level) of the bytes, then Base64.
std::string GzipBase64(std::string_view text);

class LogReporter : public fw::ComponentSingleton<LogReporter> {
 public:
  static constexpr std::string_view m_Separator = "#@#";
  static constexpr std::size_t MAX_CACHE_CAPCITY = 8196;
  static constexpr std::size_t MAX_BEHAVIOUR_COUNT = 16;
  static constexpr int MAX_RETRY_COUNT = 5;
  static constexpr float kReportInterval = 30.f;

  LogReporter();
  ~LogReporter() override;

  // Raises when the file left by the last run cannot be read or deleted.
  void Init();
  // Raises when the batch cannot be written to the file.
  void UnInit();

  void PushLuaLogToReporter(std::string_view title, std::string_view message);
  void PushLuaLogToReporter(std::int64_t userID, std::string_view title, std::string_view message);
  void PushHostExceptionToReporter(const std::exception& error, std::string_view stackTrace = {});
  void PushHostLogToReporter(std::string_view title, std::string_view stackTrace);
  void PushBehaviorLogToReporter(std::int64_t aid, std::int64_t uid, std::int32_t userLevel, std::int32_t actionID,
                                 std::int64_t onlineTime, std::int64_t gameTime,
                                 std::span<const std::string> behaviorData);
  void PushStatisticalDataToReporter(std::int64_t aid, std::int64_t uid, std::string_view eventName,
                                     std::int32_t eventType, std::string_view parameterName,
                                     std::string_view parameterValue);

  bool CanWriteLog() const { return true; }
  bool CanLogStatisticalData() const { return false; }

  // For tests and the scripts' views.
  const std::string& batch() const { return m_LogBuilder; }
  std::size_t batchUnits() const { return m_LogUnits; }
  const std::string& serverUrl() const { return m_ServerUrl; }
  bool running() const { return m_RunLogReporter; }
  const std::string& cachePath() const { return m_LogCachePath; }
  // Uploads under way (continuous and one-off).
  int uploadsInFlight() const { return m_Uploads; }
  // The statistics records taken so far, and the last one.
  std::uint64_t statisticalDataTaken() const { return m_StatisticalTaken; }
  const StatisticalDataStruct& lastStatisticalData() const { return m_StatisticalItem; }

 private:
  template <class Item>
  void AddLogToCache(const Item& item);
  void StartOneOffUpload();
  void ReadLocalToCache();
  void CacheToLocal();
  fw::Routine Loop();
  fw::Routine ContinuousUpload();
  fw::Routine DoUpload(std::string data, std::function<void()> clearAction);

  std::string m_LogBuilder;
  std::size_t m_LogUnits = 0;
  std::uint64_t m_BatchGeneration = 0;  // moves whenever the batch is emptied whole
  std::string m_TempBuilder;
  bool m_RunLogReporter = false;
  bool m_RunCurrent = false;
  std::string m_ServerUrl;
  std::string m_Platform;
  LogReportStruct m_LogItem;
  BehaviourReportStruct m_BehaiourItem;
  StatisticalDataStruct m_StatisticalItem;
  std::uint64_t m_StatisticalTaken = 0;
  std::string m_LogCachePath;
  int m_Uploads = 0;
  fw::RoutineRunner m_Runner;
};

// The scripts' facade: the user ids and the record operations, through the
// reporter's instance (made on first use; nothing without an engine).
class LogReporterInterface {
 public:
  static std::int64_t UserID() { return m_UserID; }
  static std::int64_t UID() { return m_UID; }
  static void UpdateUserID(std::int64_t userID) { m_UserID = userID; }
  static void SetUID(std::int64_t uid) { m_UID = uid; }
  static void RecordUserBehavior(std::int64_t aid, std::int64_t uid, std::int32_t userLevel, std::int32_t actionID,
                                 std::int64_t onlineTime, std::int64_t gameTime,
                                 std::span<const std::string> behaviorData);
  static void RecordLuaLog(std::int64_t userID, std::string_view title, std::string_view message);
  static void RecordStatisticalData(std::int64_t aid, std::int64_t uid, std::string_view eventName,
                                    std::int32_t eventType, std::string_view parameterName,
                                    std::string_view parameterValue);

 private:
  static inline std::int64_t m_UserID = 0;
  static inline std::int64_t m_UID = 0;
};

}  // namespace Network::Util

FW_TYPE_KEY(Network::Util::LogReporter, "Network.Util.LogReporter");
