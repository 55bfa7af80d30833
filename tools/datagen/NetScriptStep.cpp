// The cabinet link's helper scripts: the address script, the pinger and the ARP probe. They run
// only on a cabinet (the game hands them to its command runner), as the super-user.
#include "datagen/DataGenerator.h"

namespace {

// Prints the settings of eth0 as whitespace-separated decimals: interface number, four address
// octets, four netmask octets, six MAC bytes, link detect (1 = carrier).
constexpr char IFCONFIG_PL[] = R"(#!/usr/bin/perl
use strict;
use warnings;

my $if = 'eth0';
my @address = (0, 0, 0, 0);
my @mask = (0, 0, 0, 0);
my @mac = (0, 0, 0, 0, 0, 0);
my $index = 0;
my $detect = 0;

if (open(my $fh, '-|', 'ip', '-4', '-o', 'addr', 'show', 'dev', $if)) {
    while (my $line = <$fh>) {
        if ($line =~ m{^(\d+):.*\binet\s+(\d+)\.(\d+)\.(\d+)\.(\d+)/(\d+)}) {
            $index = $1;
            @address = ($2, $3, $4, $5);
            my $bits = $6;
            my $value = $bits == 0 ? 0 : (0xFFFFFFFF << (32 - $bits)) & 0xFFFFFFFF;
            @mask = (($value >> 24) & 255, ($value >> 16) & 255, ($value >> 8) & 255, $value & 255);
            last;
        }
    }
    close($fh);
}
if (open(my $fh, '<', "/sys/class/net/$if/address")) {
    my $text = <$fh> // '';
    close($fh);
    my @fields = map { hex($_) } split(/:/, $text);
    @mac = @fields[0 .. 5] if @fields >= 6;
}
if (open(my $fh, '<', "/sys/class/net/$if/carrier")) {
    my $text = <$fh> // '0';
    close($fh);
    $detect = ($text =~ /1/) ? 1 : 0;
}
print join(' ', $index, @address, @mask, @mac, $detect), "\n";
)";

// Pings the addresses of ./save0/ping-targets.txt once a second and rewrites
// ./save0/ping-reports.txt with those that did not answer. It leads a process group of its own
// and writes its id to ./save0/pinger.pid, so that the link ends exactly this group.
constexpr char PINGER_PL[] = R"(#!/usr/bin/perl
use strict;
use warnings;

setpgrp(0, 0);
if (open(my $fh, '>', './save0/pinger.pid')) {
    print $fh "$$\n";
    close($fh);
}

while (1) {
    my @silent;
    if (open(my $fh, '<', './save0/ping-targets.txt')) {
        while (my $line = <$fh>) {
            my @octets = ($line =~ /(\d+)/g);
            next unless @octets == 4;
            my $address = join('.', @octets);
            my $status = system('ping', '-c', '1', '-W', '1', '-q', $address);
            push(@silent, join(' ', @octets)) if $status != 0;
        }
        close($fh);
    }
    if (open(my $out, '>', './save0/ping-reports.tmp')) {
        print $out "$_\n" for @silent;
        close($out);
        rename('./save0/ping-reports.tmp', './save0/ping-reports.txt');
    }
    sleep(1);
}
)";

// Started with the two result paths. While ./save0/tmp/arp_use.txt holds 1 it probes the address
// in ./save0/tmp/arp_ip.txt with ARP and writes the MAC address of every machine that answered,
// one per line, to both result files. It leads a process group of its own and writes its id to
// ./save0/tmp/arping.pid, so that the link ends exactly this group.
constexpr char ARPING_SH[] = R"(#!/bin/sh
if [ -z "$ARPING_GROUP" ]; then
    ARPING_GROUP=1 exec setsid sh "$0" "$@"
fi
echo $$ > ./save0/tmp/arping.pid

while :; do
    use=$(cat ./save0/tmp/arp_use.txt 2>/dev/null)
    address=$(cat ./save0/tmp/arp_ip.txt 2>/dev/null)
    if [ "$use" = "1" ] && [ -n "$address" ]; then
        arping -D -c 2 -w 2 -I eth0 "$address" 2>/dev/null |
            sed -n 's/.*\[\([0-9A-Fa-f:]*\)\].*/\1/p' | sort -u > "$1.tmp"
        cp "$1.tmp" "$2.tmp"
        mv "$1.tmp" "$1"
        mv "$2.tmp" "$2"
    fi
    sleep 1
done
)";

bool WriteNetScripts(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/ifconfig.pl", IFCONFIG_PL) &&
           nsDataGen::WriteFile(context, "data/pinger.pl", PINGER_PL) &&
           nsDataGen::WriteFile(context, "data/arping.sh", ARPING_SH);
}

}  // namespace

DATAGEN_STEP("net_scripts", WriteNetScripts);
