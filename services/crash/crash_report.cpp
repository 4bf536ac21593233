#include "services/crash/crash_report.h"

#include "services/crash/plain_message.h"
#include "services/http/curl_http_post.h"
#include "services/http/form_fields.h"
#include "services/http/text_convert.h"
#include "services/settings/app_info.h"
#include "services/settings/build_settings.h"
#include "services/settings/log_file.h"
#include "services/update/vendor_services.h"

namespace qm {
namespace {

struct CrashIdentity {
    std::string userId;
    std::string machineCode;
};

CrashIdentity& identity() {
    static CrashIdentity* held = new CrashIdentity;
    return *held;
}

}  // namespace

CDumpWardenUpload& CrashObserver() {
    static CDumpWardenUpload* observer = new CDumpWardenUpload;
    return *observer;
}

void SetCrashReportIdentity(const std::string& userId, const std::string& machineCode) {
    identity().userId = userId;
    identity().machineCode = machineCode;
}

int CDumpWardenUpload::onDumpCaught(int /*context*/, const char* exceptionText) {
    if (!VendorServicesEnabled()) {
        // Nothing leaves the machine: the crash is only written to the local log.
        WriteLogFile(std::string("crash: ") + exceptionText);
        return 1;
    }
    // A crashing process waits for the report: an unresponsive service must not hold it for
    // longer than the time limit, and only a web address is ever read from.
    CCurlHttpPost client(CrashReportEndpoint().c_str(), "", 0, timeLimitSeconds, 0);
    client.setProtocols("http,https");
    client.setMaxReplyBytes(kMaxReplyBytes);
    FormFields fields;
    fields["vform"] = AppInfo().versionInformation;
    fields["exception"] = ansiToUtf8(exceptionText);
    fields["uid"] = ansiToUtf8(identity().userId);
    fields["mcode"] = ansiToUtf8(identity().machineCode);
    // The values go in unescaped: the service reads the body as it has always been sent.
    client.setBody(buildForm(fields, false));
    if (client.perform()) {
        const std::string reply = wideToOem(utf8ToWide(client.response()));
        WriteLogFile(reply);
        ShowPlainMessageNarrow(L"提示", reply);
    } else {
        ShowPlainMessage(L"错误", client.getLastError());
    }
    return 1;
}

}  // namespace qm
