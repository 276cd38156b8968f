// termios settings of a plotter's serial line.
#include "platform/serial_line.h"

#include <termios.h>

#include <cerrno>
#include <system_error>

namespace morvik {
namespace {

speed_t SpeedCode(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
  }
}

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace

bool ConfigureSerialLine(int fd, int baud, FlowControl flow, std::string& error) {
  const speed_t speed = SpeedCode(baud);
  if (speed == B0) {
    error = std::to_string(baud) + " baud is not a supported serial speed";
    return false;
  }
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) {
    error = "Not a serial line: " + ErrnoText(errno);
    return false;
  }
  // Raw bytes both ways: no translation of line ends, no echo, no signals from the data.
  settings.c_iflag &=
      ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  settings.c_oflag &= ~OPOST;
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  // CLOCAL: plotters do not drive carrier detect, and the line must not hang up without it.
  settings.c_cflag |= CS8 | CREAD | CLOCAL;
  if (flow == FlowControl::XonXoff) settings.c_iflag |= IXON | IXOFF;
  if (flow == FlowControl::RtsCts) settings.c_cflag |= CRTSCTS;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, speed);
  cfsetospeed(&settings, speed);
  if (tcsetattr(fd, TCSANOW, &settings) != 0) {
    error = "Cannot set up the serial line: " + ErrnoText(errno);
    return false;
  }

  // tcsetattr succeeds when any one of the changes was made, so check them all.
  termios actual{};
  if (tcgetattr(fd, &actual) != 0) {
    error = "Cannot read back the serial line's settings: " + ErrnoText(errno);
    return false;
  }
  if (cfgetospeed(&actual) != speed) {
    error = "The serial line does not take " + std::to_string(baud) + " baud";
    return false;
  }
  if ((actual.c_cflag & (CSIZE | PARENB | CSTOPB)) != CS8) {
    error = "The serial line does not take 8 data bits, no parity, 1 stop bit";
    return false;
  }
  if (flow == FlowControl::RtsCts && (actual.c_cflag & CRTSCTS) == 0) {
    error = "The serial line does not support RTS/CTS flow control";
    return false;
  }
  if (flow == FlowControl::XonXoff && (actual.c_iflag & (IXON | IXOFF)) != (IXON | IXOFF)) {
    error = "The serial line does not support XON/XOFF flow control";
    return false;
  }
  tcflush(fd, TCIOFLUSH);
  return true;
}

}  // namespace morvik
