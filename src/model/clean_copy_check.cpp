/*
 * Reads a file's copy facts on the metadata pool and keeps them in a small table that facts()
 * looks up without starting a read. request() replaces the job under way, and finish() stores the
 * answer and signals it. Copies of a job's cancel flag must share one state, since the copy in
 * m_job is cancelled while the lambdas test their own.
 */
#include "model/clean_copy_check.h"

#include "media/file_stamp.h"
#include "platform/background_work.h"
#include "platform/worker_pools.h"

namespace glimra {

CleanCopyCheck::CleanCopyCheck(ReadInfo readInfo, QObject* parent)
    : QObject(parent), m_readInfo(readInfo ? std::move(readInfo) : ReadInfo(&PhotoInfo::read)) {}

CleanCopyCheck::~CleanCopyCheck() {
    if (m_job) m_job->cancel.cancel();
}

std::optional<CleanCopyCheck::Facts> CleanCopyCheck::facts(const QString& path, int version,
                                                          const QString& knownStamp, bool withInfo) const {
    const auto it = m_entries.constFind(path);
    if (it == m_entries.cend() || it->version != version) return std::nullopt;
    if (!knownStamp.isEmpty() && it->facts.stamp != knownStamp) return std::nullopt;
    // A format that cannot be copied needs no metadata to say so.
    if (withInfo && !it->facts.infoRead && it->facts.support.isCopyable()) return std::nullopt;
    return it->facts;
}

void CleanCopyCheck::request(const QString& path, int version, bool withInfo) {
    // A running read with metadata also serves a request without it; the reverse starts a new
    // read.
    if (m_job && m_job->path == path && m_job->version == version && (m_job->withInfo || !withInfo)) return;
    if (m_job) m_job->cancel.cancel();
    const Job job{path, version, withInfo, CancelFlag()};
    m_job = job;
    // Nobody waits on it: the menus show the command disabled meanwhile.
    runInBackground(
        metadataPool(), WorkPriority::utility, this,
        [read = m_readInfo, job]() -> std::optional<Facts> {
            // Superseded while it waited: another file is current now.
            if (job.cancel.isCancelled()) return std::nullopt;
            Facts facts;
            // Taken before the file is examined: if the file changes during the read, the answer
            // carries the older stamp and a caller with the newer one refuses it.
            facts.stamp = fileStamp(job.path);
            facts.support = CleanCopy::support(job.path);
            if (job.withInfo && facts.support.isCopyable() && !job.cancel.isCancelled()) {
                facts.info = read(job.path);
                facts.infoRead = true;
            }
            return facts;
        },
        [this, job](std::optional<Facts> facts) {
            // A superseded job must not reach finish(), which would clear the newer job.
            if (facts && !job.cancel.isCancelled()) finish(job, std::move(*facts));
        });
}

void CleanCopyCheck::finish(const Job& job, Facts facts) {
    // Cleared before the signal, so a slot that calls request() does not find the finished job
    // still standing.
    m_job.reset();
    // Moves the path to the end and keeps it listed once.
    m_order.removeAll(job.path);
    m_order.append(job.path);
    m_entries.insert(job.path, {job.version, std::move(facts)});
    while (m_order.size() > kLimit) m_entries.remove(m_order.takeFirst());
    emit answered(job.path);
}

}  // namespace glimra
