#!/usr/bin/python3
"""A Modbus RTU peer for the poller tests, run on one end of a socat pty pair.

serve PTY      a real pymodbus RTU server, server address 1, holding registers 200..212
               holding SERVED_REGISTERS.
crafted PTY BEHAVIOUR
               answers every Read Holding Registers request with hand-made bytes:
               exception2, exception9 (exception replies), badcrc (a good reply with its
               checksum spoiled), server2 (a good reply from server address 2), short12
               (a well-formed reply with 12 registers) or silent (no answer at all).
               Each request received is logged on stdout as "request <hex>".

Both modes print "ready" on stdout once their end of the pty is open, so a test knows when
it may send. Runs on Debian's /usr/bin/python3 with its pymodbus 3.0.
"""

import sys

# Registers 200..212 of the served oven controller: nine channels in tenths of a degree,
# then four registers the program reads and does not use. 65535 shows a reading is unsigned.
SERVED_REGISTERS = [1853, 1801, 1799, 2000, 0, 65535, 1, 1234, 1500, 9, 10, 11, 12]
START = 200


def crc16(frame: bytes) -> bytes:
    """The Modbus RTU checksum, low byte first."""
    crc = 0xFFFF
    for byte in frame:
        crc ^= byte
        for _ in range(8):
            if crc & 1:
                crc = (crc >> 1) ^ 0xA001
            else:
                crc >>= 1
    return bytes([crc & 0xFF, crc >> 8])


def with_crc(frame: bytes) -> bytes:
    return frame + crc16(frame)


def register_reply(server: int, values) -> bytes:
    body = bytes([server, 0x03, 2 * len(values)])
    for value in values:
        body += value.to_bytes(2, "big")
    return with_crc(body)


def crafted_reply(behaviour: str, request: bytes):
    server = request[0]
    values = SERVED_REGISTERS
    if behaviour == "exception2":
        return with_crc(bytes([server, 0x83, 0x02]))
    if behaviour == "exception9":
        return with_crc(bytes([server, 0x83, 0x09]))
    if behaviour == "badcrc":
        good = register_reply(server, values)
        return good[:-2] + bytes([good[-2] ^ 0xFF, good[-1]])
    if behaviour == "server2":
        return register_reply(2, values)
    if behaviour == "short12":
        return register_reply(server, values[:12])
    if behaviour == "silent":
        return None
    raise SystemExit(f"unknown behaviour {behaviour}")


def crafted(port: str, behaviour: str) -> None:
    import serial

    crafted_reply(behaviour, bytes([1, 3, 0, 200, 0, 13]))  # reject an unknown behaviour early
    link = serial.Serial(port, baudrate=19200, parity="N", timeout=None)
    print("ready", flush=True)
    while True:
        # A Read Holding Registers request is always 8 bytes on the wire.
        request = link.read(8)
        if len(request) < 8:
            return
        print("request " + request.hex(), flush=True)
        reply = crafted_reply(behaviour, request)
        if reply is not None:
            link.write(reply)
            link.flush()


def serve(port: str) -> None:
    import asyncio

    from pymodbus.datastore import (
        ModbusSequentialDataBlock,
        ModbusServerContext,
        ModbusSlaveContext,
    )
    from pymodbus.server.async_io import StartAsyncSerialServer, _helper_run_server
    from pymodbus.transaction import ModbusRtuFramer

    block = ModbusSequentialDataBlock(START, SERVED_REGISTERS)
    controller = ModbusSlaveContext(hr=block, zero_mode=True)
    context = ModbusServerContext(slaves={1: controller}, single=False)

    async def run():
        # A pty carries bytes whatever the parity; pyserial refuses "E" on one.
        server = await StartAsyncSerialServer(
            context=context,
            framer=ModbusRtuFramer,
            port=port,
            baudrate=19200,
            parity="N",
            defer_start=True,
        )
        await server.start()
        if server.transport is None:
            raise SystemExit(f"could not open {port}")
        print("ready", flush=True)
        await _helper_run_server(server, [])

    asyncio.run(run())


def main(argv) -> None:
    if len(argv) == 3 and argv[1] == "serve":
        serve(argv[2])
    elif len(argv) == 4 and argv[1] == "crafted":
        crafted(argv[2], argv[3])
    else:
        raise SystemExit("usage: modbus_peer.py serve PTY | crafted PTY BEHAVIOUR")


if __name__ == "__main__":
    main(sys.argv)
