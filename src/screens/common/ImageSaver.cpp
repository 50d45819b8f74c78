#include "screens/common/ImageSaver.h"

#include "media/PhotoLibrary.h"

ImageSaver::~ImageSaver() { m_task.cancel(); }

void ImageSaver::setFileName(const QString &fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged();
}

void ImageSaver::save()
{
    if (m_state == State::Saving || m_fileName.isEmpty())
        return;
    // A save started while the last result still shows replaces its wait.
    m_task.cancel();
    m_task = TaskHandle::launch([this, fileName = m_fileName](CancelToken token) {
        return saveTask(fileName, token);
    });
}

QCoro::Task<> ImageSaver::saveTask(QString fileName, CancelToken token)
{
    setState(State::Saving);
    bool saved = true;
    // Named: GCC 12 destroys a braced temporary inside a co_await expression twice.
    const StoredFile file{fileName, {}};
    try {
        co_await PhotoLibrary::save(file);
    } catch (const std::exception &) {
        saved = false;
    }
    // The button went away while the file was copied.
    token.throwIfCancelled();
    setState(saved ? State::Saved : State::Failed);
    co_await sleepFor(resultShown, token);
    setState(State::Idle);
}

void ImageSaver::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}
