#pragma once
// The media seam of the 8051 services filled by the sound and picture services.
#include "sim/picture_service/picture_service.h"
#include "sim/services/mc8051_seams.h"
#include "sim/sound_service/sound_service.h"

#include <memory>

namespace qv::sim {

class PanelMediaServices : public Mc8051MediaServices {
public:
    // `sound` may be null (no sound); the picture context may lack a canvas (nothing drawn).
    // With `decode` the pictures are decoded by a decoder of its own.
    PanelMediaServices(SoundService* sound, PictureServiceContext picture, PictureDecoder::Decode decode = {})
        : sound_(sound), picture_(std::move(picture)),
          decoder_(decode ? std::make_unique<PictureDecoder>(std::move(decode)) : nullptr)
    {
        if (decoder_)
            picture_.decoder = decoder_.get();
    }

    // The panel screen the pictures must fit (set while no user code runs).
    void SetScreenSize(int width, int height)
    {
        picture_.screenWidth = width;
        picture_.screenHeight = height;
    }

    void serveSound(Mc8051Request& request) override;
    void servePicture(Mc8051Request& request) override;
    bool soundInProgress() const override { return sound_ && sound_->PlaylistActive(); }
    void checkSoundProgress(std::uint64_t passes) override
    {
        if (sound_)
            sound_->OnEmulatorPass(passes);
    }
    void onStopRequested() override
    {
        if (picture_.decoder)
            picture_.decoder->wake();
    }
    void CloseSound() override
    {
        if (sound_)
            sound_->CloseSound();
    }

private:
    SoundService* sound_;
    PictureServiceContext picture_;
    std::unique_ptr<PictureDecoder> decoder_;
};

} // namespace qv::sim
