<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ChipTrace</name>
    <message>
        <source>数据库 %1</source>
        <translation>database %1</translation>
    </message>
    <message>
        <source>无法读取生产日志 %1：%2</source>
        <translation>The production journal %1 cannot be read: %2</translation>
    </message>
</context>
<context>
    <name>quillon</name>
    <message>
        <source>例如：02 E8</source>
        <translation>e.g. 02 E8</translation>
    </message>
    <message>
        <source> 滚码烧录 [√]</source>
        <translation> Codes [√]</translation>
    </message>
    <message>
        <source> 滚码烧录 [  ]</source>
        <translation> Codes [  ]</translation>
    </message>
    <message>
        <source>请输入十六进制数，以空格分隔。</source>
        <translation>Please enter hexadecimal numbers separated by spaces.</translation>
    </message>
    <message>
        <source>数据概况： num_of_ones = %llu, ratio = %.2f%%<byte value="xd"/>
</source>
        <translation>Data overview: num_of_ones = %llu, ratio = %.2f%%<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>自动 ＝ 查空测试 + 字位线测试 + 预编程测试 + 烧写 + 校验<byte value="xd"/>
</source>
        <translation>Auto = blank test + word/bit line test + pre-program test + burn + verify<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>自动 ＝ 查空测试 + 烧写 + 校验<byte value="xd"/>
</source>
        <translation>Auto = blank test + burn + verify<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>自动 ＝ 烧写 + 校验<byte value="xd"/>
</source>
        <translation>Auto = burn + verify<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>范围超出芯片容量：%s 容量 %u 字节（00000000 - %08X），%s %08X - %08X</source>
        <translation>Range beyond the chip&apos;s capacity: %s holds %u bytes (00000000 - %08X), %s %08X - %08X</translation>
    </message>
    <message>
        <source>烧写范围</source>
        <translation>burn range</translation>
    </message>
    <message>
        <source>起始地址(Hex)</source>
        <translation>Start address (hex)</translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation>Data length</translation>
    </message>
    <message>
        <source>校验忽略 从</source>
        <translation>Skip in verify, from</translation>
    </message>
    <message>
        <source>校验忽略 到</source>
        <translation>Skip in verify, to</translation>
    </message>
    <message>
        <source>擦除块</source>
        <translation>Erase blocks</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>查空</source>
        <translation>Blank check</translation>
    </message>
    <message>
        <source>查空测试</source>
        <translation>Blank test</translation>
    </message>
    <message>
        <source>字位线测试</source>
        <translation>Line test</translation>
    </message>
    <message>
        <source>字位线完整性测试</source>
        <translation>Word/bit line integrity test</translation>
    </message>
    <message>
        <source>预编程测试</source>
        <translation>Pre-program</translation>
    </message>
    <message>
        <source>OTP SPI 复位</source>
        <translation>OTP SPI reset</translation>
    </message>
    <message>
        <source>进入 OTP SPI 模式</source>
        <translation>Enter OTP SPI mode</translation>
    </message>
    <message>
        <source>进入 OTP SPI 操作模式</source>
        <translation>Enter OTP SPI mode:</translation>
    </message>
    <message>
        <source>退出 OTP SPI 模式</source>
        <translation>Leave OTP SPI mode</translation>
    </message>
    <message>
        <source>退出 OTP SPI 操作模式</source>
        <translation>Leave OTP SPI mode:</translation>
    </message>
    <message>
        <source>警告！ 生产记录写入失败：</source>
        <translation>Warning! The production journal could not be written: </translation>
    </message>
    <message>
        <source>读取 ... </source>
        <translation>Read ... </translation>
    </message>
    <message>
        <source>校验 ... </source>
        <translation>Verify ... </translation>
    </message>
    <message>
        <source>芯片空白</source>
        <translation>the chip is blank</translation>
    </message>
    <message>
        <source>芯片已有此映像</source>
        <translation>the chip already holds this image</translation>
    </message>
    <message>
        <source>芯片已有其他内容</source>
        <translation>the chip holds other content</translation>
    </message>
    <message>
        <source>OTP 单元已为 1 而映像要 0</source>
        <translation>OTP cells are 1 where the image wants 0</translation>
    </message>
    <message>
        <source>Flash 单元为 0 而映像要 1，须先擦除</source>
        <translation>Flash cells are 0 where the image wants 1; erase first</translation>
    </message>
    <message>
        <source>警告！ 芯片拒绝读出（已加密），无法检查能否写入</source>
        <translation>Warning! The chip refuses read-out (locked); whether it can be written cannot be checked</translation>
    </message>
    <message>
        <source>。
仍要不经检查烧写吗？</source>
        <translation>.
Burn without the check anyway?</translation>
    </message>
    <message>
        <source>，不烧写。</source>
        <translation>; not burnt.</translation>
    </message>
    <message>
        <source>，不经检查烧写。<byte value="xd"/>
</source>
        <translation>; burning without the check.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码记录</source>
        <translation>rolling code record</translation>
    </message>
    <message>
        <source>警告！ 读取芯片失败，无法检查能否写入，不烧写。</source>
        <translation>Warning! Reading the chip failed; whether it can be written cannot be checked; not burnt.</translation>
    </message>
    <message>
        <source>芯片已有此映像，不再烧写。<byte value="xd"/>
</source>
        <translation>The chip already holds this image; not burnt again.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>警告！ 芯片不能写成此映像：自 %08X 起共 %u 个单元写不成（%s）；%s，不烧写。</source>
        <translation>Warning! The chip cannot take this image: from %08X on, %u cells cannot be written (%s); %s; not burnt.</translation>
    </message>
    <message>
        <source>拒绝执行！</source>
        <translation>Refused!</translation>
    </message>
    <message>
        <source>执行失败！</source>
        <translation>Failed!</translation>
    </message>
    <message>
        <source>读取滚码 ... </source>
        <translation>Reading the code ... </translation>
    </message>
</context>
<context>
    <name>quillon::CpFileCodeSource</name>
    <message>
        <source>滚码 %08X 回撤后由本芯片使用。</source>
        <translation>Rolling code %08X, given back, is used by this chip.</translation>
    </message>
</context>
<context>
    <name>quillon::DbCodeSource</name>
    <message>
        <source>数据库 %s 不可用：%s</source>
        <translation>Database %s is unavailable: %s</translation>
    </message>
    <message>
        <source>站名 %s 已被另一个正在运行的程序用于数据库 %s，本站不烧录，以免两者把对方正在烧录的滚码标为中断。请给本站另起一个名字：环境变量 QUILLON_STATION=名字，或 quillon-cli 的 --station 名字。</source>
        <translation>The station name %s is used for database %s by another running program; this station does not burn, so that neither marks the codes the other is burning as interrupted. Give this station another name: the environment variable QUILLON_STATION=NAME, or quillon-cli&apos;s --station NAME.</translation>
    </message>
    <message>
        <source>滚码 %08X 由本站（%s）上次运行预留而未结束，数据库中标为中断。</source>
        <translation>Rolling code %08X was reserved by this station (%s) in its last run and not finished; marked interrupted in the database.</translation>
    </message>
    <message>
        <source>滚码 %08X 的结果仍未能写入</source>
        <translation>the outcome of rolling code %08X still could not be written</translation>
    </message>
    <message>
        <source>警告！ 数据库 %s 未能预留滚码，不写入滚码：%s</source>
        <translation>Warning! Database %s could not reserve a rolling code; no code is written: %s</translation>
    </message>
    <message>
        <source>滚码 %08X 由数据库 %s 预留。</source>
        <translation>Rolling code %08X reserved by database %s.</translation>
    </message>
    <message>
        <source>警告！ 不能核对本站生产记录 %s：%s；数据库 %s 预留的滚码 %08X 标为失败，不写入滚码。</source>
        <translation>Warning! This station&apos;s production journal %s cannot be checked: %s; database %s reserved rolling code %08X, which is marked failed and not written.</translation>
    </message>
    <message>
        <source>警告！ 数据库 %s 预留的滚码 %08X 已记录在本站生产记录 %s 中（%s，%s，操作 %s，%s）：数据库可能由旧备份恢复。此滚码在数据库中标为失败，不写入滚码；请停线核对（journal check --db URL --cp DIR）。</source>
        <translation>Warning! Database %s reserved rolling code %08X, which is already recorded in this station&apos;s production journal %s (%s, %s, operation %s, %s): the database may have been restored from an old backup. The code is marked failed in the database and not written; stop the line and check (journal check --db URL --cp DIR).</translation>
    </message>
    <message>
        <source>警告！ 滚码 %08X 的结果（%s）未能写入数据库 %s：%s；下一颗芯片前再写。</source>
        <translation>Warning! Rolling code %08X: its outcome (%s) could not be written to database %s: %s; it is written again before the next chip.</translation>
    </message>
</context>
<context>
    <name>quillon::DeviceOperations</name>
    <message>
        <source>滚码 %08X 可能已在芯片上，不回撤（作废）。<byte value="xd"/>
</source>
        <translation>Rolling code %08X may be on the chip; not given back (used up).<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码自增回撤。<byte value="xd"/>
</source>
        <translation>Rolling code given back.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码 %08X 未写入芯片，回撤。<byte value="xd"/>
</source>
        <translation>Rolling code %08X was not written to the chip; given back.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>编程器无应答（已拔出或不再回答），</source>
        <translation>the programmer does not answer (unplugged or silent), </translation>
    </message>
    <message>
        <source>编程器未确认任何字节。</source>
        <translation>the programmer acknowledged no byte.</translation>
    </message>
    <message>
        <source>编程器已确认 %u 字节，芯片已部分写入，不能再当空白芯片使用。</source>
        <translation>the programmer acknowledged %u bytes; the chip is partly written and can no longer be used as a blank chip.</translation>
    </message>
    <message>
        <source>警告！ </source>
        <translation>Warning! </translation>
    </message>
    <message>
        <source>写入中断：</source>
        <translation>writing interrupted: </translation>
    </message>
    <message>
        <source>警告！ 缓冲区空，不能烧写。</source>
        <translation>Warning! The buffer is empty; nothing to burn.</translation>
    </message>
    <message>
        <source>警告！ 滚码不能预留，不能烧写：%s</source>
        <translation>Warning! The rolling code cannot be reserved; not burnt: %s</translation>
    </message>
    <message>
        <source>滚码烧录已关闭</source>
        <translation>rolling-code burning is off</translation>
    </message>
    <message>
        <source>需要写入字节数：%u<byte value="xd"/>
</source>
        <translation>Bytes to write: %u<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>实际写入字节数：%u，%s<byte value="xd"/>
</source>
        <translation>Bytes written: %u, %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码=0x%08X, RF同步码4B=0x%08X, RF同步码3B=0x%06X<byte value="xd"/>
</source>
        <translation>Rolling code=0x%08X, RF sync 4B=0x%08X, RF sync 3B=0x%06X<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>设定芯片型号: %s%s</source>
        <translation>Set chip model: %s%s</translation>
    </message>
    <message>
        <source>检测芯片型号失败！<byte value="xd"/>
</source>
        <translation>Detecting the chip model failed!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>检测芯片型号成功！<byte value="xd"/>
</source>
        <translation>Chip model detected!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>未知芯片型号：0x%02X<byte value="xd"/>
</source>
        <translation>Unknown chip model: 0x%02X<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>检测 CHIP_ID 失败！<byte value="xd"/>
</source>
        <translation>Reading CHIP_ID failed!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>上位机软件版本信息：%s<byte value="xd"/>
</source>
        <translation>Host software version: %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>下位机固件版本信息：获取失败！<byte value="xd"/>
</source>
        <translation>Programmer firmware version: could not be read!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>下位机固件版本信息：%s<byte value="xd"/>
</source>
        <translation>Programmer firmware version: %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>警告！ “%s” + “%s”超出 32 位地址：%s + %s</source>
        <translation>Warning! &quot;%s&quot; + &quot;%s&quot; is beyond 32-bit addresses: %s + %s</translation>
    </message>
    <message>
        <source>参数不能为空！</source>
        <translation>The parameter must not be empty!</translation>
    </message>
    <message>
        <source>参数不能为空！<byte value="xd"/>
</source>
        <translation>The parameter must not be empty!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>参数太多！</source>
        <translation>Too many parameters!</translation>
    </message>
    <message>
        <source>参数太多！<byte value="xd"/>
</source>
        <translation>Too many parameters!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>执行失败！<byte value="xd"/>
</source>
        <translation>Failed!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>擦除块：%u - %u<byte value="xd"/>
</source>
        <translation>Erase blocks: %u - %u<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>擦除 ... 请等待：容量 X 6.25秒/MByte<byte value="xd"/>
</source>
        <translation>Erasing ... please wait: capacity x 6.25 s/MByte<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>警告！ 生产记录写入失败，不写入滚码 %08X：</source>
        <translation>Warning! The production journal could not be written; rolling code %08X is not written: </translation>
    </message>
    <message>
        <source>实际读取字节数：%u<byte value="xd"/>
</source>
        <translation>Bytes read: %u<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>读取范围</source>
        <translation>read range</translation>
    </message>
    <message>
        <source>。<byte value="xd"/>
</source>
        <translation>.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>校验范围</source>
        <translation>verify range</translation>
    </message>
    <message>
        <source>滚码校验 ... </source>
        <translation>Rolling code record: Verify ... </translation>
    </message>
    <message>
        <source>滚码记录</source>
        <translation>rolling code record</translation>
    </message>
    <message>
        <source>成功！</source>
        <translation>succeeded!</translation>
    </message>
    <message>
        <source>失败！</source>
        <translation>failed!</translation>
    </message>
    <message>
        <source> -- 成功！<byte value="xd"/>
</source>
        <translation> -- succeeded!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> -- 失败！<byte value="xd"/>
</source>
        <translation> -- failed!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>成功！<byte value="xd"/>
</source>
        <translation> succeeded!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>失败！<byte value="xd"/>
</source>
        <translation> failed!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>校验成功！<byte value="xd"/>
</source>
        <translation>Verify succeeded!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>校验失败！<byte value="xd"/>
</source>
        <translation>Verify failed!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码记录（地址 %04X）：实际读取字节数：%u，%s<byte value="xd"/>
</source>
        <translation>Rolling-code record (address %04X): bytes read: %u, %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码记录（地址 %04X）：空白，芯片没有滚码。<byte value="xd"/>
</source>
        <translation>Rolling-code record (address %04X): blank, the chip carries no rolling code.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码记录（地址 %04X）：滚码=0x%08X, RF同步码4B=0x%08X, RF同步码3B=0x%06X<byte value="xd"/>
</source>
        <translation>Rolling-code record (address %04X): rolling code=0x%08X, RF sync code 4B=0x%08X, RF sync code 3B=0x%06X<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>警告！ 滚码配置文件无法读取，不知滚码记录地址：</source>
        <translation>Warning! The rolling-code configuration cannot be read, so the record address is unknown: </translation>
    </message>
    <message>
        <source>芯片拒绝读出！</source>
        <translation>the chip refuses read-out!</translation>
    </message>
</context>
<context>
    <name>quillon::Gang</name>
    <message>
        <source>警告！ 生产记录写入失败：滚码 %08X 作废未记录：%s</source>
        <translation>Warning! The production journal could not be written: rolling code %08X used up without record: %s</translation>
    </message>
</context>
<context>
    <name>quillon::RollnumEngine</name>
    <message>
        <source>是否清空缓冲区内的滚码区数据？</source>
        <translation>Clear the rolling code record area in the buffer?</translation>
    </message>
    <message>
        <source>将缓冲区内的滚码区数据清空为 0x00。<byte value="xd"/>
</source>
        <translation>The rolling code record area in the buffer is cleared to 0x00.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码与CP测试配置文件路径错误，请重新配置。<byte value="xd"/>
</source>
        <translation>The rolling code and CP test configuration folder is wrong; please configure it again.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码自增回撤。<byte value="xd"/>
</source>
        <translation>Rolling code given back.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码 %08X 不能回撤：CP_Config_File2.txt 中的下一个滚码不是 %08X，此滚码作废。<byte value="xd"/>
</source>
        <translation>Rolling code %08X cannot be given back: the next code in CP_Config_File2.txt is not %08X; the code is used up.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>滚码 %08X 不能回撤，此滚码作废。<byte value="xd"/>
</source>
        <translation>Rolling code %08X cannot be given back; the code is used up.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>警告！ 另一个工位正在使用 CP 目录，等待 %g 秒后放弃：%s</source>
        <translation>Warning! Another station is using the CP directory; gave up after waiting %g seconds: %s</translation>
    </message>
    <message>
        <source>警告！ 不能锁定 CP 目录：%s：%s</source>
        <translation>Warning! Cannot lock the CP directory: %s: %s</translation>
    </message>
    <message>
        <source>警告！ 滚码 %08X 不写入：%s</source>
        <translation>Warning! Rolling code %08X is not written: %s</translation>
    </message>
    <message>
        <source>警告！ 滚码 %08X 未能在 %s 中预留，不写入滚码：%s</source>
        <translation>Warning! Rolling code %08X could not be reserved in %s; no code is written: %s</translation>
    </message>
</context>
<context>
    <name>quillon::ui</name>
    <message>
        <source>格式与参数检查：√</source>
        <translation>Format and parameter check: √</translation>
    </message>
    <message>
        <source>格式与参数检查：X</source>
        <translation>Format and parameter check: X</translation>
    </message>
    <message>
        <source>更新配置文件后，原有设置将无法恢复，确定要更新吗？</source>
        <translation>After the configuration files are updated the previous settings cannot be restored. Update them?</translation>
    </message>
    <message>
        <source>0:  OTPBIST(Y), 代码(N), 滚码(N)</source>
        <translation>0:  OTPBIST(Y), code(N), rolling code(N)</translation>
    </message>
    <message>
        <source>1:  OTPBIST(N), 代码(Y), 滚码(Y)</source>
        <translation>1:  OTPBIST(N), code(Y), rolling code(Y)</translation>
    </message>
    <message>
        <source>2:  OTPBIST(N), 代码(Y), 滚码(N)</source>
        <translation>2:  OTPBIST(N), code(Y), rolling code(N)</translation>
    </message>
    <message>
        <source>3:  OTPBIST(N), 代码(N), 滚码(Y)</source>
        <translation>3:  OTPBIST(N), code(N), rolling code(Y)</translation>
    </message>
    <message>
        <source>空闲</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>烧录中</source>
        <translation>Burning</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>&lt;清除查找&gt;</source>
        <translation>&lt;Clear search&gt;</translation>
    </message>
</context>
<context>
    <name>quillon::ui::CAboutDlg</name>
    <message>
        <source>关于 Quillon</source>
        <translation>About Quillon</translation>
    </message>
    <message>
        <source>Quillon，1.0 版</source>
        <translation>Quillon, version 1.0</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>quillon::ui::CChipTraceDialog</name>
    <message>
        <source>芯片追溯</source>
        <translation>Chip trace</translation>
    </message>
    <message>
        <source>记录地址 %1：空白，芯片没有滚码。</source>
        <translation>Record address %1: blank, the chip carries no rolling code.</translation>
    </message>
    <message>
        <source>记录地址 %1：滚码 %2，RF同步码4B %3，RF同步码3B %4</source>
        <translation>Record address %1: rolling code %2, RF sync code 4B %3, RF sync code 3B %4</translation>
    </message>
    <message>
        <source>生产日志 %1（%2 条记录）</source>
        <translation>Production journal %1 (%2 records)</translation>
    </message>
    <message>
        <source>已追溯：%1 次操作。</source>
        <translation>Traced: %1 operations.</translation>
    </message>
    <message>
        <source>生产日志中没有与此芯片相符的记录。</source>
        <translation>No record in the production journal matches this chip.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>烧录器</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>芯片型号</source>
        <translation>Chip model</translation>
    </message>
    <message>
        <source>芯片 ID</source>
        <translation>Chip ID</translation>
    </message>
    <message>
        <source>镜像 MD5</source>
        <translation>Image MD5</translation>
    </message>
    <message>
        <source>范围</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>步骤</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>结论</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>（同步码不同，不是此芯片）</source>
        <translation> (other sync codes: not this chip)</translation>
    </message>
</context>
<context>
    <name>quillon::ui::CDlgMD5</name>
    <message>
        <source>文件：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>MD5：</source>
        <translation>MD5:</translation>
    </message>
    <message>
        <source>MD5文件：</source>
        <translation>MD5 file:</translation>
    </message>
    <message>
        <source>校验MD5文件</source>
        <translation>Check MD5 file</translation>
    </message>
    <message>
        <source>生成MD5文件</source>
        <translation>Write MD5 file</translation>
    </message>
    <message>
        <source>打开MD5文件</source>
        <translation>Open MD5 file</translation>
    </message>
    <message>
        <source>字符串：</source>
        <translation>String:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>无法打开文件：<byte value="xd"/>
<byte value="xd"/>
%1</source>
        <translation>Cannot open the file:<byte value="xd"/>
<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>读取文件失败：<byte value="xd"/>
<byte value="xd"/>
%1</source>
        <translation>Reading the file failed:<byte value="xd"/>
<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>文件不存在！</source>
        <translation>The file does not exist!</translation>
    </message>
    <message>
        <source>无法创建MD5文件：<byte value="xd"/>
<byte value="xd"/>
%1</source>
        <translation>Cannot create the MD5 file:<byte value="xd"/>
<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>无法打开MD5文件：<byte value="xd"/>
<byte value="xd"/>
%1</source>
        <translation>Cannot open the MD5 file:<byte value="xd"/>
<byte value="xd"/>
%1</translation>
    </message>
</context>
<context>
    <name>quillon::ui::CDlgTools</name>
    <message>
        <source>工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>quillon::ui::COption</name>
    <message>
        <source>控制台输出</source>
        <translation>Console output</translation>
    </message>
    <message>
        <source>按实际使用缓冲区大小烧写</source>
        <translation>Burn only the used size of the buffer</translation>
    </message>
    <message>
        <source>包数据长度（字节）</source>
        <translation>Packet data length (bytes)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请输入一个整数。</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>请输入一个 %d 至 %d 之间的整数。</source>
        <translation>Please enter an integer from %d to %d.</translation>
    </message>
</context>
<context>
    <name>quillon::ui::CProductionStatisticsDlg</name>
    <message>
        <source>生产统计</source>
        <translation>Production statistics</translation>
    </message>
    <message>
        <source>生产记录：%1
本班次开始：%2</source>
        <translation>Production journal: %1
Shift began: %2</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>每小时芯片</source>
        <translation>Chips per hour</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>各工位良率</source>
        <translation>Yield per station</translation>
    </message>
    <message>
        <source>烧录器</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>各烧录器良率</source>
        <translation>Yield per box</translation>
    </message>
    <message>
        <source>首个失败步骤</source>
        <translation>First failed step</translation>
    </message>
    <message>
        <source>芯片</source>
        <translation>Chips</translation>
    </message>
    <message>
        <source>失败步骤</source>
        <translation>Failures by step</translation>
    </message>
    <message>
        <source>滚码</source>
        <translation>Rolling code</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>中断的滚码</source>
        <translation>Interrupted codes</translation>
    </message>
    <message>
        <source>退回的滚码</source>
        <translation>Given-back codes</translation>
    </message>
    <message>
        <source>芯片 %1：合格 %2  不合格 %3  未校验 %4  良率 %5  中断 %6  退回 %7</source>
        <translation>Chips %1: passed %2  failed %3  unverified %4  yield %5  interrupted %6  given back %7</translation>
    </message>
    <message>
        <source>
生产记录无法读取：%1</source>
        <translation>
The production journal cannot be read: %1</translation>
    </message>
    <message>
        <source>
生产记录中有 %1 行无法读取，未计入。</source>
        <translation>
%1 lines of the production journal cannot be read and are not counted.</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>未校验</source>
        <translation>Unverified</translation>
    </message>
    <message>
        <source>良率</source>
        <translation>Yield</translation>
    </message>
</context>
<context>
    <name>quillon::ui::CQuillonDlg</name>
    <message>
        <source> [滚码: %1]</source>
        <translation> [rolling codes: %1]</translation>
    </message>
    <message>
        <source>数据库 </source>
        <translation>database </translation>
    </message>
    <message>
        <source>待烧滚码区（数据库）</source>
        <translation>Rolling code to burn (database)</translation>
    </message>
    <message>
        <source>滚码来源：%1</source>
        <translation>Rolling codes from: %1</translation>
    </message>
    <message>
        <source>关于 Quillon(&amp;A)...</source>
        <translation>&amp;About Quillon...</translation>
    </message>
    <message>
        <source>多路烧录(&amp;G)...</source>
        <translation>&amp;Gang burning...</translation>
    </message>
    <message>
        <source>烧录器(&amp;B)</source>
        <translation>Programmer &amp;box</translation>
    </message>
    <message>
        <source>十进制</source>
        <translation>decimal</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>hexadecimal</translation>
    </message>
    <message>
        <source>CP 文件</source>
        <translation>CP files</translation>
    </message>
    <message>
        <source>警告！ 设置 %s“%s”不是“时:分”（如 08:00），班次从 00:00 算起。<byte value="xd"/>
</source>
        <translation>Warning! The setting %s &quot;%s&quot; is not &quot;hh:mm&quot; (such as 08:00); the shift starts at 00:00.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>数据长度“%s”超出 32 位范围，未转换。</source>
        <translation>Data length &quot;%s&quot; is beyond 32 bits; not converted.</translation>
    </message>
    <message>
        <source>数据长度“%s”不是%s数，未转换。</source>
        <translation>Data length &quot;%s&quot; is not a %s number; not converted.</translation>
    </message>
    <message>
        <source>读出插座中芯片的型号</source>
        <translation>Read the model of the chip in the socket</translation>
    </message>
    <message>
        <source>程序选项，如控制台输出</source>
        <translation>Program options, such as the console output</translation>
    </message>
    <message>
        <source>MD5 与 RF 地址等工具</source>
        <translation>Tools: MD5, RF addresses and more</translation>
    </message>
    <message>
        <source>开关滚码烧录；箭头：滚码与 CP 配置文件设置</source>
        <translation>Rolling-code burning on or off; arrow: rolling code and CP configuration settings</translation>
    </message>
    <message>
        <source>打开要烧录的数据文件</source>
        <translation>Open the data file to burn</translation>
    </message>
    <message>
        <source>把缓冲区的数据存为文件</source>
        <translation>Save the buffer as a file</translation>
    </message>
    <message>
        <source>把缓冲区的数据写入芯片</source>
        <translation>Write the buffer into the chip</translation>
    </message>
    <message>
        <source>把芯片的数据读入缓冲区</source>
        <translation>Read the chip into the buffer</translation>
    </message>
    <message>
        <source>比较芯片与缓冲区的数据</source>
        <translation>Compare the chip with the buffer</translation>
    </message>
    <message>
        <source>加密芯片：之后不能再读出</source>
        <translation>Lock the chip: it cannot be read out afterwards</translation>
    </message>
    <message>
        <source>擦除 Flash 芯片右边所填的块</source>
        <translation>Erase the blocks given on the right of a flash chip</translation>
    </message>
    <message>
        <source>检查芯片是否空白</source>
        <translation>Check whether the chip is blank</translation>
    </message>
    <message>
        <source>自测试、烧写与校验一次完成</source>
        <translation>Self tests, burn and verify in one go</translation>
    </message>
    <message>
        <source>芯片内建的查空测试</source>
        <translation>The chip&apos;s built-in blank test</translation>
    </message>
    <message>
        <source>芯片内建的字线与位线测试</source>
        <translation>The chip&apos;s built-in word line and bit line test</translation>
    </message>
    <message>
        <source>芯片内建的预编程测试</source>
        <translation>The chip&apos;s built-in pre-program test</translation>
    </message>
    <message>
        <source>复位芯片的 OTP SPI 接口</source>
        <translation>Reset the chip&apos;s OTP SPI interface</translation>
    </message>
    <message>
        <source>用右边的值填充缓冲区；箭头：清除缓冲区</source>
        <translation>Fill the buffer with the value on the right; arrow: clear the buffer</translation>
    </message>
    <message>
        <source>在缓冲区中查找右边的数据；箭头：清除查找</source>
        <translation>Find the bytes on the right in the buffer; arrow: clear the search</translation>
    </message>
    <message>
        <source>缓冲区数据的概况</source>
        <translation>An overview of the buffer&apos;s data</translation>
    </message>
    <message>
        <source>烧录器固件与本程序的版本</source>
        <translation>The programmer&apos;s firmware version and this program&apos;s</translation>
    </message>
    <message>
        <source>让芯片进入 OTP SPI 模式</source>
        <translation>Put the chip into OTP SPI mode</translation>
    </message>
    <message>
        <source>让芯片退出 OTP SPI 模式</source>
        <translation>Take the chip out of OTP SPI mode</translation>
    </message>
    <message>
        <source>生产统计(&amp;S)...</source>
        <translation>Production &amp;statistics...</translation>
    </message>
    <message>
        <source>芯片追溯(&amp;T)...</source>
        <translation>Chip &amp;trace...</translation>
    </message>
</context>
<context>
    <name>quillon::ui::CRollnumAndCPConfigDialog</name>
    <message>
        <source>CP 配置文件</source>
        <translation>CP configuration files</translation>
    </message>
    <message>
        <source>Hash验证</source>
        <translation>Hash check</translation>
    </message>
    <message>
        <source>CP测试配置文件路径：</source>
        <translation>CP test configuration folder:</translation>
    </message>
    <message>
        <source>生成Hash文件</source>
        <translation>Write hash files</translation>
    </message>
    <message>
        <source>验证Hash文件</source>
        <translation>Check hash files</translation>
    </message>
    <message>
        <source>解析配置文件</source>
        <translation>Parse configuration</translation>
    </message>
    <message>
        <source>更新配置文件</source>
        <translation>Update configuration</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>quillon::ui::GangWindow</name>
    <message>
        <source>多路烧录 [滚码: %1]</source>
        <translation>Gang burning [rolling codes: %1]</translation>
    </message>
    <message>
        <source>多路烧录</source>
        <translation>Gang burning</translation>
    </message>
    <message>
        <source>文件:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>主窗口的数据</source>
        <translation>the main window&apos;s data</translation>
    </message>
    <message>
        <source>滚码烧录</source>
        <translation>Rolling codes</translation>
    </message>
    <message>
        <source>烧录器</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>滚码</source>
        <translation>Rolling code</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>失败步骤</source>
        <translation>Failed step</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>烧录进行中，不能再次开始。</source>
        <translation>Burning is in progress; it cannot start again.</translation>
    </message>
    <message>
        <source>请选择烧录器。</source>
        <translation>Please choose the programmer boxes.</translation>
    </message>
    <message>
        <source>烧录中 ...</source>
        <translation>Burning ...</translation>
    </message>
    <message>
        <source>完成：合格 %1  不合格 %2</source>
        <translation>Done: passed %1  failed %2</translation>
    </message>
    <message>
        <source>选择芯片型号</source>
        <translation>Select chip model</translation>
    </message>
    <message>
        <source>读芯片ID</source>
        <translation>Read chip ID</translation>
    </message>
    <message>
        <source>烧写前检查</source>
        <translation>Check before burn</translation>
    </message>
    <message>
        <source>烧写</source>
        <translation>Burn</translation>
    </message>
    <message>
        <source>预留滚码</source>
        <translation>Reserve code</translation>
    </message>
    <message>
        <source>写入滚码</source>
        <translation>Write code</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>滚码校验</source>
        <translation>Verify code</translation>
    </message>
    <message>
        <source>滚码回撤</source>
        <translation>Give code back</translation>
    </message>
    <message>
        <source>擦除</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>编程器应答</source>
        <translation>Programmer answer</translation>
    </message>
    <message>
        <source>%1（作废）</source>
        <translation>%1 (used up)</translation>
    </message>
    <message>
        <source>%1（已回撤）</source>
        <translation>%1 (given back)</translation>
    </message>
    <message>
        <source>正在等待各烧录器完成当前芯片，完成后关闭窗口。</source>
        <translation>Waiting for every programmer to finish its chip; the window closes then.</translation>
    </message>
    <message>
        <source>烧录进行中，等待各烧录器完成当前芯片后才能关闭窗口。</source>
        <translation>A cycle is running: the window closes once every programmer has finished its chip.</translation>
    </message>
</context>
<context>
    <name>quillon::ui::MessageBoxPrompter</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>std</name>
    <message>
        <source>芯片检测</source>
        <translation>Detect chip</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>起始地址(Hex)</source>
        <translation>Start address (hex)</translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation>Data length</translation>
    </message>
    <message>
        <source>待烧滚码区</source>
        <translation>Rolling code to burn</translation>
    </message>
    <message>
        <source> 滚码烧录 [  ]</source>
        <translation> Codes [  ]</translation>
    </message>
    <message>
        <source>下一个滚码</source>
        <translation>Next code</translation>
    </message>
    <message>
        <source>RF同步码4B</source>
        <translation>RF sync 4B</translation>
    </message>
    <message>
        <source>RF同步码3B</source>
        <translation>RF sync 3B</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Reserved</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>另存文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>OTP/Flash 操作</source>
        <translation>OTP/Flash operations</translation>
    </message>
    <message>
        <source>烧写</source>
        <translation>Burn</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>擦除</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>全部块</source>
        <translation>All blocks</translation>
    </message>
    <message>
        <source>查空</source>
        <translation>Blank check</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>从</source>
        <translation>From</translation>
    </message>
    <message>
        <source>到</source>
        <translation>To</translation>
    </message>
    <message>
        <source>－</source>
        <translation>-</translation>
    </message>
    <message>
        <source>校验忽略</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>OTP 内建自测试</source>
        <translation>OTP built-in self tests</translation>
    </message>
    <message>
        <source>查空测试</source>
        <translation>Blank test</translation>
    </message>
    <message>
        <source>字位线测试</source>
        <translation>Line test</translation>
    </message>
    <message>
        <source>预编程测试</source>
        <translation>Pre-program</translation>
    </message>
    <message>
        <source>OTP SPI 复位</source>
        <translation>OTP SPI reset</translation>
    </message>
    <message>
        <source>缓冲区操作</source>
        <translation>Buffer operations</translation>
    </message>
    <message>
        <source>填充</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>已用单元</source>
        <translation>Used cells</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>数据概况</source>
        <translation>Data overview</translation>
    </message>
    <message>
        <source>版本信息</source>
        <translation>Versions</translation>
    </message>
    <message>
        <source>退出 OTP SPI 模式</source>
        <translation>Leave OTP SPI mode</translation>
    </message>
    <message>
        <source>进入 OTP SPI 模式</source>
        <translation>Enter OTP SPI mode</translation>
    </message>
    <message>
        <source>缓冲区</source>
        <translation>Buffer</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>滚码烧录</source>
        <translation>Rolling codes</translation>
    </message>
    <message>
        <source>滚码烧录与CP配置文件设置</source>
        <translation>Rolling codes and CP configuration files</translation>
    </message>
    <message>
        <source>清除查找</source>
        <translation>Clear search</translation>
    </message>
    <message>
        <source>清除缓冲区</source>
        <translation>Clear buffer</translation>
    </message>
    <message>
        <source>本站：合格 %u  不合格 %u  中断 %u  未校验 %u</source>
        <translation>This station: passed %u  failed %u  interrupted %u  unverified %u</translation>
    </message>
    <message>
        <source>（标记文件不可读）</source>
        <translation>(the mark file is unreadable)</translation>
    </message>
    <message>
        <source>此 CP 目录的滚码范围已移至数据库 %s（%s），CP_Config_File2.txt 不再发放滚码：请用该数据库烧录（--db 或设置 CodeDatabase）；收回范围的方法见该文件</source>
        <translation>The rolling code range of this CP directory has moved to database %s (%s); CP_Config_File2.txt hands out no more codes: burn with that database (--db or the setting CodeDatabase); that file tells how to take the range back</translation>
    </message>
    <message>
        <source>警告！ </source>
        <translation>Warning! </translation>
    </message>
    <message>
        <source>，不烧写。</source>
        <translation>; not burnt.</translation>
    </message>
    <message>
        <source>警告！ “%s”超出 32 位：%s</source>
        <translation>Warning! &quot;%s&quot; is beyond 32 bits: %s</translation>
    </message>
    <message>
        <source>警告！ “%s”不是%s数：%s</source>
        <translation>Warning! &quot;%s&quot; is not a %s number: %s</translation>
    </message>
    <message>
        <source>警告！ 范围超出芯片容量：芯片可读出（未加密），编程器却拒绝读出%s %08X - %08X，范围超出芯片末尾（未选芯片型号，容量未知），不烧写。</source>
        <translation>Warning! Range beyond the chip&apos;s capacity: the chip can be read (not locked), yet the programmer refused to read the %s %08X - %08X; the range runs past the chip&apos;s end (no chip model chosen, capacity unknown); not burnt.</translation>
    </message>
    <message>
        <source>警告！ 滚码超限 [%08X, %08X]： %08X</source>
        <translation>Warning! Rolling code out of range [%08X, %08X]: %08X</translation>
    </message>
    <message>
        <source>警告！ RF 同步码无效 [4B, 3B]： %08X, %06X</source>
        <translation>Warning! Invalid RF sync codes [4B, 3B]: %08X, %06X</translation>
    </message>
    <message>
        <source>提示！ 滚码已用完 [%08X, %08X]： 区间内的滚码都已烧录，滚码烧录关闭。</source>
        <translation>Note! Rolling codes used up [%08X, %08X]: every code of the range is burnt; rolling-code burning is off.</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>hexadecimal</translation>
    </message>
    <message>
        <source>十进制</source>
        <translation>decimal</translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation>connection failed</translation>
    </message>
    <message>
        <source>连接中断</source>
        <translation>connection lost</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>%s（%s）</source>
        <translation>%s (%s)</translation>
    </message>
</context>
</TS>
