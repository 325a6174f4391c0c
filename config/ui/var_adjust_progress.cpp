#include "config/ui/var_adjust_progress.h"

#include "config/adjust/adjust_texts.h"
#include "model/app/editor_app.h"
#include "platform/qt/qtext.h"

#include <QMetaObject>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qv {

CDlgVarAdjustProgress::CDlgVarAdjustProgress(CEditorApp& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setWindowTitle(toQString(adjust::text::kCaption));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    resize(420, 60);
}

CDlgVarAdjustProgress::~CDlgVarAdjustProgress()
{
    m_queue.setWakeup({}); // the job's destructor joins a worker that may still post
}

int CDlgVarAdjustProgress::exec()
{
    QPointer<CDlgVarAdjustProgress> self(this);
    m_queue.setWakeup([self] {
        // Posting thread: only schedule; the drain runs on this dialog's thread.
        QMetaObject::invokeMethod(self.data(), [self] { if (self) self->Drain(); }, Qt::QueuedConnection);
    });
    if (const Result<void> started = m_job.Start(m_app, m_queue); !started) {
        QMessageBox::critical(parentWidget(), windowTitle(), toQString(started.Message()));
        return QDialog::Rejected;
    }
    m_started = true;
    return QDialog::exec();
}

void CDlgVarAdjustProgress::reject()
{
    // Mends a close before the worker ends: the caller would go on, and the user edit the
    // table, while the layout is still being worked out, which then lands on the edited table
    // or is dropped. A run that never started (no project, no thread) has nothing to wait for.
    if (m_finished || !m_started)
        QDialog::reject();
}

void CDlgVarAdjustProgress::Drain()
{
    m_queue.drain([this](Report& r) {
        if (auto* p = std::get_if<ReportProgress>(&r))
            m_bar->setValue(p->percent);
    });
    if (m_finished || !m_job.Done())
        return;
    m_finished = true;
    m_ok = m_job.Finish(m_app);
    accept();
}

bool RunVarAdjustDialog(CEditorApp& app, QWidget* parent)
{
    CDlgVarAdjustProgress dlg(app, parent);
    dlg.exec();
    return dlg.Succeeded();
}

} // namespace qv
