/*
 * Gives the job its reporting helpers, its elapsed time and its worker-side connection, and builds
 * block-write controls from the shared abort and progress flags.
 */
#include "device/download/download_job.h"

#include "device/tasks/device_texts.h"

#include <algorithm>

namespace qv::device {

void DownloadJob::output(const std::string& gbk) const
{
    if (reports)
        reports->appendText(gbk);
}

void DownloadJob::message(const std::string& gbk) const
{
    if (reports && messageBox)
        reports->post(ReportCall{[show = messageBox, gbk] { show(gbk); }});
}

BlockWriteControl downloadWriteControl(const DownloadJob& job, DownloadFlags& flags)
{
    BlockWriteControl control;
    control.abort = &flags.abort;
    control.progressDone = &flags.progressDone;
    control.progressTotal = &flags.progressTotal;
    control.reportProgress = [q = job.reports](int percent) {
        if (q)
            q->setProgress(std::min(percent, 100));
    };
    return control;
}

int DownloadJob::elapsedSeconds() const
{
    // Uses the job's own now, the same clock that set started.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now() - started).count());
}

std::unique_ptr<PanelConnection> OpenJobConnection(const DownloadJob& job)
{
    const GbkSink output = [&job](const std::string& gbk) { job.output(gbk); };
    return OpenOrSayWhy(job.host, &job.device, output, output);
}

} // namespace qv::device
