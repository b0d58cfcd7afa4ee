#pragma once
// Photos from disk, and the stills of videos, decode in a few helper processes,
// each under an address-space limit and a CPU-time limit that the system
// enforces: a decoding library that allocates gigabytes from a kilobyte, spins,
// or crashes costs one refused photo or still (too large or damaged), never the
// window or the machine. A helper is the small decoder program beside this one
// (or, without it, this program started again) given kDecoderWorkerArgument;
// helpers start on first use, serve one decode at a time, stay for the next, and
// are replaced when one dies.
// Pixels come back through shared memory. A cancelled decode
// ends its helper at once, so superseded work never runs to its end.

#include "platform/cancel_flag.h"
#include "platform/decode_result.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace glimra {

// argv[1] of a helper; argv[2] is the number of its socket.
inline constexpr char kDecoderWorkerArgument[] = "--decoder-worker";

// The decoder program installed beside the viewer's executable.
inline constexpr char kDecoderProgramName[] = "glimra-decoder";

// The program helpers run: kDecoderProgramName in the folder when it is an
// executable file there, else this process's own executable (which serves as a
// helper too).
QString decoderHelperProgram(const QString& executableFolder);

// Room for the largest decode allowed (kMaxSourcePixels at four bytes a pixel,
// with its shrunk copy) and for the libraries of the program mapped into it.
inline constexpr qint64 kDecoderAddressSpaceBytes = qint64(4) << 30;
// CPU time one decode may take in its helper; far more than any real photo needs.
inline constexpr int kDecoderCpuSeconds = 15;
// Time on the clock one decode may take (a file on a stalled network mount).
inline constexpr int kDecoderWallSeconds = 30;
// Helpers at most at once per class. Helpers come in two classes by the
// priority of the thread that asks: a helper runs at the priority of the thread
// that started it, so the photo and its neighbours (normal threads) and the
// thumbnails (lowered threads) each have their own, and a photo never decodes
// in a lowered helper while the machine is busy. Two each: the photo and a
// neighbour, two thumbnails; every helper costs memory of its own.
inline constexpr int kMaxDecoderProcesses = 2;

// What a helper makes of a file.
enum class DecodeWork : qint32 {
    photo,           // image 0 of a photo (ImageSource::createThumbnail)
    posterFrame,     // a video's first frame (videoPosterFrame)
    videoThumbnail,  // a video's thumbnail frame (quickLook)
};

// What a helper gives for one file.
struct HelperDecode {
    // The image as the work's function gives it, or the reason.
    DecodeResult<QImage> image = DecodeFailure::unreadable;
    // A photo's full pixel size, upright; none when its header does not say,
    // and for a video.
    std::optional<QSize> orientedSize;
};

class DecoderProcesses {
public:
    // program: the executable to start, which runs runDecoderWorker when given
    // kDecoderWorkerArgument and a socket's number.
    // maxProcesses: helpers at most at once in each class.
    explicit DecoderProcesses(QString program, int maxProcesses = kMaxDecoderProcesses);
    DecoderProcesses(const DecoderProcesses&) = delete;
    DecoderProcesses& operator=(const DecoderProcesses&) = delete;
    // Ends every helper; decodes still waiting give up as cancelled.
    ~DecoderProcesses();

    // The work's image of the file at path, its long side at most maxPixel (0:
    // none). None when no helper can be started: the caller decodes in its own
    // process.
    std::optional<HelperDecode> decode(const QString& path, int maxPixel, const CancelFlag& cancel = {},
                                       DecodeWork work = DecodeWork::photo);

    // Starts one helper of the calling thread's class now, to be ready for the
    // first decode: it loads its libraries while the program builds its window.
    void startAhead();

    // Ends every helper now and every later decode gives none: the program is
    // quitting, and no thread should wait for a helper any more.
    void shutDown();
    // Helpers started so far, replacements included.
    int startedCount() const;
    // Decodes handed to helpers so far, and the most of one file that were under
    // way at the same time.
    int decodeCount() const;
    int mostDecodesOfOneFile() const;

    // The pool of this process, when its entry point made one; else none.
    static DecoderProcesses* shared();
    static void setShared(DecoderProcesses* pool);

private:
    struct Helper {
        pid_t pid = -1;
        int socket = -1;
        bool lowered = false;  // started by a thread at utility priority
    };
    struct Busy {
        pid_t pid = -1;  // -1 while it starts
        bool lowered = false;
    };
    std::optional<Helper> take(const CancelFlag& cancel);
    int busyCount(bool lowered) const;
    void giveBack(const Helper& helper);
    // Kills (when asked) and reaps the helper; gives the signal that ended it, 0 if none.
    int end(const Helper& helper, bool kill);
    std::optional<Helper> start();
    bool isShutDown() const;

    QString m_program;
    int m_maxProcesses;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Helper> m_idle;
    std::vector<Busy> m_busy;
    int m_started = 0;
    int m_decodes = 0;
    // Decodes under way by file, and the most there were of one.
    std::map<QString, int> m_underWay;
    int m_mostOfOneFile = 0;
    bool m_shutDown = false;
};

// A helper's side: serves requests on the socket until it closes. Returns the
// process's exit status.
int runDecoderWorker(int socket);

}  // namespace glimra
