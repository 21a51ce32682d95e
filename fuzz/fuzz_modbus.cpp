// The handling of a finished Modbus request, from the bytes of a response as the client decodes
// a Read Holding Registers answer: function code, byte count, big-endian registers, or an
// exception code. Whatever arrives, the outcome is one of the known kinds with a status text, and
// a normal reply has exactly the registers asked for.
#include "fuzzinput.h"
#include "live/poller.h"

#include <QModbusDataUnit>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel::live;
    if (size < 3) return 0;
    const quint16 start = static_cast<quint16>(data[0] << 8 | data[1]);
    const quint8 function = data[2];
    const QByteArray payload = zunel::fuzz::bytes(data + 3, size - 3);

    QModbusDevice::Error error = QModbusDevice::NoError;
    QModbusDataUnit unit;
    QList<QModbusDevice::IntermediateError> discarded;
    if (function & 0x80) {
        error = QModbusDevice::ProtocolError;
    } else if (function != 0x03) {
        error = QModbusDevice::TimeoutError;
        discarded << (function & 1 ? QModbusDevice::ResponseCrcError
                                   : QModbusDevice::ResponseRequestMismatch);
    } else if (payload.isEmpty() || static_cast<quint8>(payload.at(0)) != payload.size() - 1 ||
               (payload.size() - 1) % 2 != 0) {
        error = QModbusDevice::InvalidResponseError;
    } else {
        QList<quint16> values;
        for (qsizetype i = 1; i + 1 < payload.size(); i += 2)
            values << static_cast<quint16>(static_cast<quint8>(payload.at(i)) << 8 |
                                           static_cast<quint8>(payload.at(i + 1)));
        unit = QModbusDataUnit(QModbusDataUnit::HoldingRegisters, start, values);
    }
    const PollOutcome outcome = classifyReply(error, unit, payload, discarded, start);
    if (outcome.reply == ReplyKind::NormalReply && outcome.registers.size() != kRegisterCount)
        zunel::fuzz::mismatch("normal reply without all registers");
    outcome.channels();
    if (outcome.reply != ReplyKind::NormalReply && statusText(outcome).isEmpty())
        zunel::fuzz::mismatch("no status text");
    return 0;
}
