#include "runtime/downloads/download_state.h"

#include <optional>
#include <utility>

#include "platform/http/http_transfer.h"
#include "runtime/downloads/download_names.h"

namespace {

constexpr std::string_view kAgent = "VESK RPG EDITOR";
// Game.ini's proxy value that asks for a direct connection.
constexpr std::string_view kDirectProxy = "NO";

constexpr std::string_view kRefusedHostMessage = "公式サイトのURLには接続できません";
constexpr std::string_view kTargetCheckMessage =
    "[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。";
constexpr std::string_view kTargetOutsideMessage =
    "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
constexpr std::string_view kNoFileNameMessage = "URLにファイル名が指定されていません";
constexpr std::string_view kNoTemporaryFileMessage = "ネット接続エラー：一時ファイルが作成できませんでした";
// Shown as it stands, in every language.
constexpr std::string_view kTargetRefusedMessage =
    "[ダウンロード] ファイルがダウンロードできませんでした。以下のファイルが読み取り専用になっていないかご確認下さい。";

// The throttle by history entry (0 is the request starting now, 3 is not
// looked at): the main thread's wait before a request and the worker's
// extra pause after the body, for each earlier request that began within
// the window.
constexpr std::array<int, kDownloadHistorySize> kWaitBeforeMs = {0, 200, 200, 0, 1000, 1000, 0};
constexpr std::array<int, kDownloadHistorySize> kExtraPauseAfterMs = {0, 100, 100, 0, 300, 400, 0};
constexpr int kPauseAfterMs = 900;

constexpr int32_t kLastTicket = 0x7FFFFFFF;

}  // namespace

DownloadState::DownloadState(DownloadHost& host) : host_(host) { startHistory.fill(kDownloadHistoryUnset); }

DownloadState::~DownloadState() {
  if (worker_) worker_->Stop();
}

int32_t DownloadState::NextTicket() {
  lastTicket_ = lastTicket_ == kLastTicket ? 1 : lastTicket_ + 1;
  return lastTicket_;
}

bool DownloadState::Start(std::string_view givenUrl, std::string_view givenTarget, bool givenTextOnly,
                          int32_t givenResultVariable, int32_t* waitField, bool givenPost,
                          std::string_view givenPostText, bool givenConvert) {
  if (running) return false;
  running = true;
  waitTicket = NextTicket();
  if (waitField != nullptr) *waitField = waitTicket;
  textOnly = givenTextOnly;
  post = givenPost;
  convert = givenConvert;
  url = givenUrl;
  postText = givenPostText;

  if (IsRefusedDownloadHost(url)) {
    Finish(host_.Localize(kRefusedHostMessage), DownloadUrlReportLine(url), host_.ErrorLocation());
    return true;
  }
  localhost = IsLocalhostUrl(url);
  // Refused in and out of test play, and shown only in test play, where
  // the game's maker can mend it; a player's game releases it silently. A
  // target holds no ":" and no ".." anywhere, also at its start, where the
  // game folder's test lets "..x" pass: the worker makes its folders with
  // every ".." taken out, so such a target would be written to another
  // folder than the one made for it.
  if (!host_.TargetInsideGameFolder(givenTarget) || givenTarget.find(':') != std::string_view::npos ||
      givenTarget.find("..") != std::string_view::npos) {
    if (host_.TestPlay()) {
      Finish(host_.Localize(kTargetCheckMessage), host_.Localize(kTargetOutsideMessage), host_.ErrorLocation());
    } else {
      Finish({}, {}, {});
    }
    return true;
  }
  std::optional<std::string> name = DownloadFileNameFromUrl(url);
  // The name becomes part of the path only when the target is a folder.
  if (!name || (DownloadTargetIsFolder(givenTarget) && !DownloadFileNameStaysInFolder(*name))) {
    Finish(host_.Localize(kNoFileNameMessage), DownloadUrlReportLine(url), host_.ErrorLocation());
    return true;
  }
  fileName = std::move(*name);
  target = givenTarget;
  resultVariable = givenResultVariable;
  figures = DownloadFigures{};

  // The request's clock starts now: the throttle's waits below count
  // toward its elapsed seconds.
  const int64_t startMs = DownloadClockMs(settings.seams);
  const int finishWaitMs = localhost ? 0 : Throttle();
  figures.status = kDownloadStatusRunning;
  // The game reads -1 from the start until this request's answer arrives.
  httpStatus_ = -1;
  host_.PublishHttpStatus(httpStatus_);
  reportMessage.clear();
  reportDetail.clear();
  reportLocation.clear();
  PlatformHttpGlobalInit();
  worker_ = std::make_unique<DownloadWorker>(MakeJob(startMs, finishWaitMs));
  return true;
}

int DownloadState::Throttle() {
  const int32_t now = host_.PlaySeconds();
  for (size_t i = startHistory.size() - 1; i > 0; --i) startHistory[i] = startHistory[i - 1];
  startHistory[0] = now;
  int pauseAfterMs = kPauseAfterMs;
  for (size_t i = 1; i < startHistory.size(); ++i) {
    if (startHistory[i] < now - kDownloadThrottleWindowSeconds) continue;
    if (kWaitBeforeMs[i] > 0) host_.WaitMs(kWaitBeforeMs[i]);
    pauseAfterMs += kExtraPauseAfterMs[i];
  }
  return pauseAfterMs;
}

DownloadJob DownloadState::MakeJob(int64_t startMs, int finishWaitMs) const {
  DownloadJob job;
  PlatformHttpRequest& request = job.request;
  request.url = url;
  if (post) {
    DownloadPostBody body = SplitDownloadPostText(postText);
    request.method = PlatformHttpMethod::kPost;
    // An empty type is still sent, as an empty header; "Accept:" and
    // "Expect:" remove what the client would add on its own.
    request.headers = {body.contentType.empty() ? "Content-Type;" : "Content-Type: " + body.contentType, "Accept:",
                       "Expect:"};
    request.body = std::move(body.body);
  } else {
    request.method = PlatformHttpMethod::kGet;
    request.headers = {"Accept: */*"};
  }
  request.agent = kAgent;
  const std::string proxy = host_.Proxy();
  if (proxy == kDirectProxy) {
    request.proxyMode = PlatformHttpProxyMode::kDirect;
  } else if (proxy.empty()) {
    request.proxyMode = PlatformHttpProxyMode::kSystem;
  } else {
    const std::string port = host_.ProxyPort();
    request.proxyMode = PlatformHttpProxyMode::kNamed;
    request.proxyAddress = port.empty() ? proxy : proxy + ":" + port;
  }
  request.connectTimeoutSeconds = settings.connectTimeoutSeconds;
  request.stallSeconds = settings.stallSeconds;
  request.bodyLimit = settings.bodyLimit;
  request.trustedCaFile = settings.trustedCaFile;

  job.gameFolder = host_.GameFolder();
  job.target = target;
  job.fileName = fileName;
  job.textOnly = textOnly;
  job.wantsText = resultVariable > 0;
  job.startMs = startMs;
  job.finishWaitMs = finishWaitMs;
  job.seams = settings.seams;
  return job;
}

bool DownloadState::WaitHolds(int32_t ticket) const { return running && ticket != 0 && ticket == waitTicket; }

bool DownloadState::Publish() {
  bool finished = false;
  if (worker_) {
    const DownloadWorkerView view = worker_->View();
    figures = view.figures;
    httpStatus_ = view.httpStatus;
    host_.PublishHttpStatus(view.httpStatus);
    finished = view.finished;
  }
  published = figures;
  if (published.total == kDownloadUnknownTotal) published.total = -1;
  return finished;
}

bool DownloadState::WorkerFinished() const { return worker_ && worker_->View().finished; }

void DownloadState::Poll() {
  const bool finished = Publish();
  if (!running || !worker_ || !finished) return;
  DownloadOutcome outcome = worker_->TakeOutcome();
  worker_.reset();
  Deliver(std::move(outcome));
}

void DownloadState::Deliver(DownloadOutcome outcome) {
  if (outcome.error != PlatformHttpError::kNone && host_.TestPlay()) {
    // An answer turned down here is one whose status was not 200.
    const std::string reason = outcome.error == PlatformHttpError::kRefusedByCaller && httpStatus_ > 0
                                   ? "HTTP " + std::to_string(httpStatus_)
                                   : PlatformHttpErrorName(outcome.error);
    host_.LogFailure("download failed (" + reason + "): " + url);
  }
  if (outcome.status != kDownloadStatusDone) {
    switch (outcome.report) {
      case DownloadReportKind::kTargetRefused:
        reportMessage = kTargetRefusedMessage;
        break;
      case DownloadReportKind::kNoTemporaryFile:
        reportMessage = host_.Localize(kNoTemporaryFileMessage);
        break;
      case DownloadReportKind::kNone:
        reportMessage.clear();
        break;
    }
    reportDetail = std::move(outcome.reportDetail);
    reportLocation.clear();
    Finish(reportMessage, reportDetail, reportLocation);
    return;
  }
  running = false;
  waitTicket = 0;
  if (resultVariable > 0) host_.DeliverText(resultVariable, outcome.text, convert, eventContext);
}

void DownloadState::Release() {
  if (worker_) {
    worker_->Stop();
    worker_.reset();
  }
  figures.status = kDownloadStatusFailed;
  figures.received = -1;
  figures.total = -1;
  running = false;
  waitTicket = 0;
}

void DownloadState::Finish(std::string_view message, std::string_view detail, std::string_view location) {
  Release();
  if (!message.empty() || !detail.empty() || !location.empty()) host_.Report(message, detail, location);
}

void DownloadState::Stop() {
  // A worker that has ended keeps its outcome for the next poll, which
  // delivers or reports it as for any finished request.
  if (!worker_ || worker_->View().finished) return;
  // A write of the target that had begun is finished before the worker
  // ends; such a worker ended with its own outcome, left for the poll too.
  if (worker_->Stop() && running) return;
  Release();
  published.status = kDownloadStatusFailed;
}
