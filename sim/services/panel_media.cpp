/*
 * Each sound or picture request is turned into a PanelServiceCall built from the CPU and bank,
 * served, and its result written back to the CPU. With no sound service, sound requests change
 * nothing.
 */
#include "sim/services/panel_media.h"

#include "sim/services/mc8051_request.h"

namespace qv::sim {

void PanelMediaServices::serveSound(Mc8051Request& request)
{
    if (!sound_)
        return;
    PanelServiceCall call = PanelServiceCall::FromCpu(request.cpu(), request.bank());
    sound_->Serve(call);
    call.WriteResultTo(request.cpu());
}

void PanelMediaServices::servePicture(Mc8051Request& request)
{
    PanelServiceCall call = PanelServiceCall::FromCpu(request.cpu(), request.bank());
    ServePicture(call, picture_);
    call.WriteResultTo(request.cpu());
}

} // namespace qv::sim
