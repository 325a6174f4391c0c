#pragma once
// The output-bar texts of the PLC links (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::sim::plc::text {

inline constexpr OwnText kPort = "串口";
inline constexpr OwnText kStation = "PLC站号";
inline constexpr OwnText kElementType = "地址类型";
inline constexpr OwnText kElementNumber = "地址";
inline constexpr OwnText kWriteFailed = "写入失败";
// A station named when it falls silent: "串口1: PLC站号2无响应, 保持寄存器0, 变量地址100",
// and when it answers again: "串口1: PLC站号2恢复响应".
inline constexpr OwnText kStationSilent = "无响应";
inline constexpr OwnText kStationAnswers = "恢复响应";
inline constexpr OwnText kHmiAddress = "变量地址";
inline constexpr OwnText kWriteLeavesBank = "PLC写入超出HMI变量区, 变量地址";
inline constexpr OwnText kNotWritable = "不能写入";
inline constexpr OwnText kBroadcastRead = "：站号0是广播地址，读取不会得到回应（有控件的PLC站号是0，请改为PLC的站号）";
inline constexpr OwnText kWriteQueueFull = "PLC写入队列已满，修改未发送";
// A port's requests past the table: "串口<n>的控件PLC请求超出4000条，其余的请求未登记", and a
// table past the driver's room: "串口<n>的控件PLC请求表的记录超出PLC通讯表的容量(4000条)，未载入".
inline constexpr OwnText kRequestsPastTable = "的控件PLC请求超出4000条，其余的请求未登记";
inline constexpr OwnText kRequestTable = "的控件PLC请求表";
inline constexpr OwnText kPastDriverRoom = "的记录超出PLC通讯表的容量(4000条)，未载入";

} // namespace qv::sim::plc::text
