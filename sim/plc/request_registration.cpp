#include "sim/plc/request_registration.h"

#include <optional>

#include "model/params/block_bytes.h"
#include "model/params/blocks/button_block.h"
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/params/blocks/number_block.h"
#include "model/params/blocks/progress_bar_block.h"
#include "model/params/blocks/state_picture_block.h"
#include "model/protocols/link_families.h"
#include "model/protocols/serial_protocols.h"
#include "sim/plc/protocol_drivers.h"

namespace qv::sim::plc {
namespace {

using namespace qv::protocol;
namespace nb = blocks::number;
namespace cb = blocks::character;

enum class Req { Word, Bit };
constexpr int kNone = -1;

// One linkable reference of a kind: its variable index, its 16-byte link setting at `link`,
// the option byte that switches it on, the move count selector, and the write flag.
struct RequestRef {
    ShapeKind kind;
    int varIndex;
    int link;
    Req request;
    int option = kNone;
    int countSelector = kNone;
    bool writeFlag = false;
};

// A row from a kind's named fields (model/params/blocks/).
template <class IndexKind, class LinkKind>
constexpr RequestRef ref(ShapeKind kind, ParamField<std::int32_t, IndexKind> index, LinkFields<LinkKind> link, Req request)
{
    return {kind, index.offset, link.first, request};
}
template <class IndexKind, class LinkKind, class O, class OptionKind>
constexpr RequestRef ref(ShapeKind kind, ParamField<std::int32_t, IndexKind> index, LinkFields<LinkKind> link, Req request,
                         ParamField<O, OptionKind> option, bool writeFlag = false)
{
    return {kind, index.offset, link.first, request, option.offset, kNone, writeFlag};
}

// A move reference: a word request whose count the link's width code selects.
template <class IndexKind, class LinkKind, class O, class OptionKind>
constexpr RequestRef moveRef(ShapeKind kind, ParamField<std::int32_t, IndexKind> index, LinkFields<LinkKind> link,
                             ParamField<O, OptionKind> option)
{
    return {kind, index.offset, link.first, Req::Word, option.offset, link.widthCode().offset};
}

namespace bb = blocks::button;
namespace cv = blocks::curve;
namespace dp = blocks::dynamic_picture;
namespace pb = blocks::progress_bar;
namespace lamp = blocks::lamp;
namespace ind = blocks::indicator;
namespace bs = blocks::bit_switch;
namespace radio = blocks::radio;

constexpr RequestRef kRequestRefs[] = {
    ref(ShapeKind::Button, bb::kValueIndex, bb::kValueLink, Req::Word),
    ref(ShapeKind::Button, bb::kHideIndex, bb::kHideLink, Req::Bit, bb::kHideOption),
    ref(ShapeKind::Button, bb::kWriteIndex, bb::kWriteLink, Req::Bit, bb::kWriteEnableOption),
    ref(ShapeKind::DynamicPicture, dp::kFrameIndex, dp::kFrameLink, Req::Word),
    moveRef(ShapeKind::DynamicPicture, dp::kMoveIndex, dp::kMoveLink, dp::kMoveOption),
    ref(ShapeKind::DynamicPicture, dp::kHideIndex, dp::kHideLink, Req::Bit, dp::kHideOption),
    ref(ShapeKind::RealTimeNumber, nb::kValueIndex, nb::kReadLink, Req::Word),
    ref(ShapeKind::RealTimeNumber, nb::kOtherIndex, nb::kOtherWriteLink, Req::Word, nb::kOtherWriteOn, true),
    ref(ShapeKind::RealTimeNumber, nb::kFontVarIndex, nb::kFontVarLink, Req::Word, nb::kFontVarOn),
    ref(ShapeKind::RealTimeNumber, nb::kBackVarIndex, nb::kBackVarLink, Req::Word, nb::kBackVarOn),
    ref(ShapeKind::RealTimeNumber, nb::kHideIndex, nb::kHideLink, Req::Bit, nb::kHideOn),
    ref(ShapeKind::RealTimeNumber, nb::kWriteIndex, nb::kWriteLink, Req::Bit, nb::kWriteOn),
    moveRef(ShapeKind::RealTimeNumber, nb::kMoveIndex, nb::kMoveLink, nb::kMoveOn),
    ref(ShapeKind::Curve, cv::kHideIndex, cv::kHideLink, Req::Bit, cv::kHideOption),
    ref(ShapeKind::Indicator, lamp::kBitIndex, ind::kBitLink, Req::Bit),
    ref(ShapeKind::Indicator, ind::kHideIndex, ind::kHideLink, Req::Bit, ind::kHideOption),
    ref(ShapeKind::BitSwitch, lamp::kBitIndex, bs::kBitLink, Req::Bit),
    ref(ShapeKind::BitSwitch, bs::kSecondIndex, bs::kSecondLink, Req::Bit, bs::kDifferentWrite, true),
    ref(ShapeKind::BitSwitch, bs::kHideIndex, bs::kHideLink, Req::Bit, bs::kHideOption),
    ref(ShapeKind::BitSwitch, bs::kWriteIndex, bs::kWriteLink, Req::Bit, bs::kWriteEnableOption),
    ref(ShapeKind::RadioButton, radio::kValueIndex, radio::kValueLink, Req::Word),
    ref(ShapeKind::RadioButton, radio::kSecondIndex, radio::kSecondLink, Req::Word, radio::kDifferentWrite, true),
    ref(ShapeKind::RadioButton, radio::kHideIndex, radio::kHideLink, Req::Bit, radio::kHideOption),
    ref(ShapeKind::RadioButton, radio::kWriteIndex, radio::kWriteLink, Req::Bit, radio::kWriteEnableOption),
    ref(ShapeKind::ProgressBar, pb::kValueIndex, pb::kValueLink, Req::Word),
    ref(ShapeKind::ProgressBar, pb::kHideIndex, pb::kHideLink, Req::Bit, pb::kHideOption),
    ref(ShapeKind::Character, cb::kFontVarIndex, cb::kFontVarLink, Req::Word, cb::kFontVarOn),
    ref(ShapeKind::Character, cb::kBackVarIndex, cb::kBackVarLink, Req::Word, cb::kBackVarOn),
    moveRef(ShapeKind::Character, cb::kMoveIndex, cb::kMoveLink, cb::kMoveOn),
    ref(ShapeKind::Character, cb::kHideIndex, cb::kHideLink, Req::Bit, cb::kHideOn),
    ref(ShapeKind::Character, cb::kWriteIndex, cb::kWriteLink, Req::Bit, cb::kWriteOn),
};

// How a bit reference picks its elements.
enum class Group { Keep, Single, Byte, Decade };

std::uint16_t overrideCount(std::uint8_t selector) { return selector == 1 ? 4 : selector == 2 ? 2 : 1; }

// A bit request reads the group its bit's numbering forms in the PLC.
Group groupOf(const PlcMaster& m, BitNumbering bits)
{
    switch (bits) {
    case BitNumbering::Decimal: return m.decimalBitGroups ? Group::Decade : Group::Byte;
    case BitNumbering::Octet: return Group::Byte;
    case BitNumbering::InWord:
    case BitNumbering::Word: break;
    }
    return Group::Single;
}

// A place past its list (the sheet never stores one, it shows the first entry) keeps the
// request it has always made: the type counted on from the list's first, grouped as here. A
// Modbus bit write goes to the holding registers, as the list's last entry does.
struct PastList {
    Number protocol;
    Group read, write;
    bool writeAsLast = false;
};
constexpr PastList kPastList[] = {
    {ModbusMaster, Group::Keep, Group::Single, true},
    {MitsubishiFx, Group::Keep, Group::Decade},
    {SiemensPpi, Group::Keep, Group::Decade},
    {DeltaDvp, Group::Keep, Group::Decade},
    {FatekFb, Group::Byte, Group::Byte},
    {OmronCj, Group::Single, Group::Single},
};

constexpr const PastList* pastListOf(int protocol)
{
    for (const PastList& p : kPastList)
        if (p.protocol == protocol)
            return &p;
    return nullptr;
}

constexpr bool everyMasterPastList()
{
    for (const PlcMaster& m : PlcMasters())
        if (!pastListOf(m.protocol))
            return false;
    return true;
}
static_assert(everyMasterPastList());

// The mapping type of the first entry counted on by `place` (wrapping as the stored byte does).
std::uint8_t countedOn(const PlcMaster& m, std::span<const LinkElement> list, std::int32_t place)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(ElementTypeNumber(m, list.front().elementType)) +
                                     static_cast<std::uint32_t>(place));
}

void addRequest(RegistrationContext& ctx, int port, const PlcMapRecord& r)
{
    auto& table = (*ctx.tables)[static_cast<std::size_t>(port - 1)];
    if (table.add(r) != PlcRequestTable::Added::Full)
        return;
    bool& reported = ctx.fullReported[static_cast<std::size_t>(port - 1)];
    if (!reported)
        ctx.lines.push_back(port == 1 ? "串口1的控件PLC请求超出4000条，其余的请求未登记"
                                      : "串口2的控件PLC请求超出4000条，其余的请求未登记");
    reported = true;
}

} // namespace

std::optional<RequestShape> wordRequestShape(int protocol, std::int32_t place, std::int32_t address,
                                             std::uint16_t count)
{
    const PlcMaster* m = PlcMasterOf(protocol);
    if (!m)
        return std::nullopt;
    // The write lists begin as the read lists do, so the read list answers both.
    const auto list = LinkElements(m->family, false, false);
    const LinkElement* e = LinkElementAt(list, place);
    return RequestShape{e ? static_cast<std::uint8_t>(ElementTypeNumber(*m, e->elementType)) : countedOn(*m, list, place),
                        address, count};
}

std::optional<RequestShape> bitRequestShape(int protocol, std::int32_t place, std::int32_t address, bool writeFlag)
{
    const PlcMaster* m = PlcMasterOf(protocol);
    if (!m)
        return std::nullopt;
    const auto list = LinkElements(m->family, true, writeFlag);
    const LinkElement* e = LinkElementAt(list, place);
    const PastList& past = *pastListOf(protocol);
    if (!e && writeFlag && past.writeAsLast)
        e = &list.back();
    RequestShape s;
    Group group;
    if (e) {
        s.function = static_cast<std::uint8_t>(ElementTypeNumber(*m, e->elementType));
        group = groupOf(*m, e->bits);
    } else {
        s.function = countedOn(*m, list, place);
        group = writeFlag ? past.write : past.read;
    }
    const std::uint16_t groupCount = protocol == SiemensPpi ? 1 : 8;
    switch (group) {
    case Group::Single:
        s.element = address, s.count = 1;
        break;
    case Group::Byte:
        s.element = address & ~7, s.count = groupCount;
        break;
    case Group::Decade:
        s.element = address / 10 * 10, s.count = groupCount;
        break;
    case Group::Keep:
        s.element = address, s.count = groupCount;
        break;
    }
    return s;
}

bool pollsAnyPlc(const std::array<PortLink, 2>& ports)
{
    return IsPlcMaster(ports[0].protocol) || IsPlcMaster(ports[1].protocol);
}

void RegisterPlcRequests(ShapeKind kind, std::span<const std::uint8_t> block, RegistrationContext& ctx)
{
    // This runs for every object at each simulation rebuild: without a port that polls a
    // PLC the block is not read at all.
    if (!pollsAnyPlc(ctx.ports))
        return;
    for (const RequestRef& ref : kRequestRefs) {
        if (ref.kind != kind)
            continue;
        if (ref.option != kNone && blockReadU8(block, ref.option) == 0)
            continue;
        const LinkFields<void> link{ref.link};
        const std::int32_t target = blockReadI32(block, link.target().offset);
        // Only a port that polls a PLC as master has a table; a link to any other port (or a
        // target that is no port) registers nothing.
        if (target != 1 && target != 2)
            continue;
        const PortLink& port = ctx.ports[static_cast<std::size_t>(target - 1)];
        if (!IsPlcMaster(port.protocol))
            continue;
        const std::int32_t row = blockReadI32(block, ref.varIndex, -1);
        const std::int32_t hmi = row >= 0 && ctx.addressOf ? ctx.addressOf(row) : -1;
        if (hmi < 0 || hmi > 0xFFFF)
            continue; // a reply would have nowhere to go

        const std::int32_t type = blockReadI32(block, link.elementType().offset);
        const std::int32_t element = blockReadI32(block, link.elementNumber().offset);
        const std::optional<RequestShape> shape =
            ref.request == Req::Word
                ? wordRequestShape(port.protocol, type, element,
                                   ref.countSelector != kNone ? overrideCount(blockReadU8(block, ref.countSelector)) : 1)
                : bitRequestShape(port.protocol, type, element, ref.writeFlag);
        if (!shape)
            continue;

        PlcMapRecord r;
        r.station = port.protocol == MitsubishiFx ? 0 : blockReadU8(block, link.station().offset);
        r.elementType = shape->function;
        r.elementNumber = static_cast<std::uint16_t>(shape->element);
        r.count = shape->count;
        r.hmiAddress = static_cast<std::uint16_t>(hmi);
        r.screen = 255;
        r.port = static_cast<std::uint8_t>(target);
        r.commDelay5 = port.commDelay5;
        r.ackDelay5 = port.ackDelay5;
        r.timeout5 = port.timeout5;
        const auto index = static_cast<std::uint16_t>(row & 0xFFFE);
        r.flags = static_cast<std::uint8_t>(index & 0xFF);
        r.reserved = static_cast<std::uint8_t>(index >> 8);
        addRequest(ctx, target, r);
    }
}

} // namespace qv::sim::plc
