#include "app/crash/crash_report.h"

#include "app/crash/plain_message.h"
#include "app/http/curl_http_post.h"
#include "app/http/form_fields.h"
#include "app/http/text_convert.h"
#include "app/settings/app_info.h"
#include "app/settings/build_settings.h"
#include "app/settings/log_file.h"
#include "app/update/vendor_services.h"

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
    CCurlHttpPost client(CrashReportEndpoint().c_str(), "", 0, 0, 0);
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
